// A part that is 0 adds an exact 0 to its component, which changes nothing
// but possibly the sign of a zero; it is left out, which makes a sparse
// system cheap.
#include "lagcheck/analysis/compensated_residual.h"

namespace lagcheck {

// Computes b − A x for several vectors at once. The constructor files the nonzero parts of the
// matrix under their columns, already negated, so that the residual is formed by additions alone.
// For each column the solution values are split once and reused for every high part in it, while a
// running sum and a separate error are kept for each component of each vector; the two are joined
// only at the end.
CompensatedResidual::CompensatedResidual(std::size_t order, const std::vector<ExactPair>& matrix)
    : order_(order), highParts_(order), lowParts_(order) {
  for (std::size_t row = 0; row < order; ++row) {
    for (std::size_t column = 0; column < order; ++column) {
      const ExactPair& entry = matrix[row * order + column];
      if (entry.high != 0.0) {
        const ExactPair halves = splitHalves(-entry.high);
        highParts_[column].push_back({row, -entry.high, halves.high, halves.low});
      }
      if (entry.low != 0.0) lowParts_[column].push_back({row, -entry.low});
    }
  }
}

VectorBlock CompensatedResidual::residual(const VectorBlock& rightHandSides, const VectorBlock& solutions) const {
  const std::size_t count = solutions.count;
  VectorBlock sums(order_, count);
  VectorBlock errors(order_, count);
  // Adding to 0.0 turns a right-hand side of −0.0 into +0.0, just as the first addition to a
  // CompensatedSum does.
  for (std::size_t at = 0; at < sums.entries.size(); ++at) sums.entries[at] = 0.0 + rightHandSides.entries[at];
  std::vector<double> upperHalves(count);
  std::vector<double> lowerHalves(count);
  for (std::size_t column = 0; column < order_; ++column) {
    const double* const values = solutions.row(column);
    for (std::size_t v = 0; v < count; ++v) {
      const ExactPair halves = splitHalves(values[v]);
      upperHalves[v] = halves.high;
      lowerHalves[v] = halves.low;
    }
    for (const HighPart& part : highParts_[column]) {
      const double high = part.negatedValue;
      const double upper = part.upperHalf;
      const double lower = part.lowerHalf;
      double* const rowSums = sums.row(part.row);
      double* const rowErrors = errors.row(part.row);
      for (std::size_t v = 0; v < count; ++v) {
        const double product = high * values[v];
        const double productError =
            ((upper * upperHalves[v] - product) + upper * lowerHalves[v] + lower * upperHalves[v]) +
            lower * lowerHalves[v];
        const double sum = rowSums[v] + product;
        const double productPart = sum - rowSums[v];
        const double sumPart = sum - productPart;
        // This needs the sum from before the addition, so rowSums is replaced only afterwards. The
        // two errors are added one at a time, as in CompensatedSum::addProduct; joining them first
        // could round differently and change the last bits.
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
  // Adding the errors earlier could lose them again. For the terms 1, 2^-60 and −1 the sum ends at
  // 0 while the error holds 2^-60, which is the exact result.
  for (std::size_t at = 0; at < sums.entries.size(); ++at) sums.entries[at] += errors.entries[at];
  return sums;
}

}  // namespace lagcheck
