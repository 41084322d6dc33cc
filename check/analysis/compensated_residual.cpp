// A term whose low part is 0 adds an exact 0 to its component, which
// changes nothing but possibly the sign of a zero; it is left out.
#include "check/analysis/compensated_residual.h"

namespace lagcheck {

// Computes right-hand side minus matrix times solution for several vectors at once, keeping the
// rounding errors that plain doubles would lose. The constructor stores the negated matrix by
// columns, with each high part already split into halves. residual then only adds products:
// rounded sums gather in one block, their errors in another, and the two are joined at the end.
CompensatedResidual::CompensatedResidual(std::size_t order, const std::vector<ExactPair>& matrix)
    : order_(order),
      negatedHigh_(order * order),
      negatedHighUpper_(order * order),
      negatedHighLower_(order * order),
      lowParts_(order) {
  for (std::size_t row = 0; row < order; ++row) {
    for (std::size_t column = 0; column < order; ++column) {
      const ExactPair& entry = matrix[row * order + column];
      // The input is stored by rows and the copy by columns: with order 3, row 1, column 2 moves
      // from index 5 to index 7.
      const std::size_t at = column * order + row;
      negatedHigh_[at] = -entry.high;
      const ExactPair halves = splitHalves(-entry.high);
      negatedHighUpper_[at] = halves.high;
      negatedHighLower_[at] = halves.low;
      if (entry.low != 0.0) lowParts_[column].push_back({row, -entry.low});
    }
  }
}

VectorBlock CompensatedResidual::residual(const VectorBlock& rightHandSides, const VectorBlock& solutions) const {
  const std::size_t count = solutions.count;
  VectorBlock sums(order_, count);
  VectorBlock errors(order_, count);
  // Adding 0.0 turns a negative zero into a positive one and leaves other values unchanged.
  for (std::size_t at = 0; at < sums.entries.size(); ++at) sums.entries[at] = 0.0 + rightHandSides.entries[at];
  std::vector<double> upperHalves(count);
  std::vector<double> lowerHalves(count);
  for (std::size_t column = 0; column < order_; ++column) {
    const double* const values = solutions.row(column);
    for (std::size_t v = 0; v < count; ++v) {
      // The halves depend only on the column, so they are split once here and reused for every
      // row.
      const ExactPair halves = splitHalves(values[v]);
      upperHalves[v] = halves.high;
      lowerHalves[v] = halves.low;
    }
    for (std::size_t row = 0; row < order_; ++row) {
      const std::size_t at = column * order_ + row;
      const double high = negatedHigh_[at];
      const double upper = negatedHighUpper_[at];
      const double lower = negatedHighLower_[at];
      double* const rowSums = sums.row(row);
      double* const rowErrors = errors.row(row);
      for (std::size_t v = 0; v < count; ++v) {
        const double product = high * values[v];
        // Recovers what rounding removed from product, from the four products of halves. The order
        // of operations matters; reassociating them would destroy the result.
        const double productError =
            ((upper * upperHalves[v] - product) + upper * lowerHalves[v] + lower * upperHalves[v]) +
            lower * lowerHalves[v];
        const double sum = rowSums[v] + product;
        // Finds the rounding error of the sum whichever term is larger. With a sum of 1 and a
        // product of 2^-60, sum stays 1, productPart is 0, and the error is 2^-60.
        const double productPart = sum - rowSums[v];
        const double sumPart = sum - productPart;
        rowErrors[v] += (rowSums[v] - sumPart) + (product - productPart);
        rowErrors[v] += productError;
        rowSums[v] = sum;
      }
    }
    for (const LowPart& low : lowParts_[column]) {
      for (std::size_t v = 0; v < count; ++v) {
        const ExactPair product = exactProduct(low.negatedValue, values[v]);
        const ExactPair step = exactSum(sums(low.row, v), product.high);
        sums(low.row, v) = step.high;
        errors(low.row, v) += step.low;
        errors(low.row, v) += product.low;
      }
    }
  }
  // The errors join last, because added earlier they could be rounded away against larger partial
  // sums.
  for (std::size_t at = 0; at < sums.entries.size(); ++at) sums.entries[at] += errors.entries[at];
  return sums;
}

}  // namespace lagcheck
