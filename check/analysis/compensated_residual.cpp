// A term whose low part is 0 adds an exact 0 to its component, which
// changes nothing but possibly the sign of a zero; it is left out.
#include "check/analysis/compensated_residual.h"

namespace lagcheck {

CompensatedResidual::CompensatedResidual(std::size_t order, const std::vector<ExactPair>& matrix)
    : order_(order),
      negatedHigh_(order * order),
      negatedHighUpper_(order * order),
      negatedHighLower_(order * order),
      lowParts_(order) {
  for (std::size_t row = 0; row < order; ++row) {
    for (std::size_t column = 0; column < order; ++column) {
      const ExactPair& entry = matrix[row * order + column];
      const std::size_t at = column * order + row;
      negatedHigh_[at] = -entry.high;
      const ExactPair halves = splitHalves(-entry.high);
      negatedHighUpper_[at] = halves.high;
      negatedHighLower_[at] = halves.low;
      if (entry.low != 0.0) lowParts_[column].push_back({row, -entry.low});
    }
  }
}

std::vector<double> CompensatedResidual::residual(const std::vector<double>& rightHandSide,
                                                  const std::vector<double>& solution) const {
  std::vector<double> sums(order_);
  std::vector<double> errors(order_, 0.0);
  for (std::size_t row = 0; row < order_; ++row) sums[row] = 0.0 + rightHandSide[row];
  for (std::size_t column = 0; column < order_; ++column) {
    const double value = solution[column];
    const ExactPair valueHalves = splitHalves(value);
    const double* const high = &negatedHigh_[column * order_];
    const double* const upper = &negatedHighUpper_[column * order_];
    const double* const lower = &negatedHighLower_[column * order_];
    for (std::size_t row = 0; row < order_; ++row) {
      const double product = high[row] * value;
      const double productError =
          ((upper[row] * valueHalves.high - product) + upper[row] * valueHalves.low + lower[row] * valueHalves.high) +
          lower[row] * valueHalves.low;
      const double sum = sums[row] + product;
      const double productPart = sum - sums[row];
      const double sumPart = sum - productPart;
      errors[row] += (sums[row] - sumPart) + (product - productPart);
      errors[row] += productError;
      sums[row] = sum;
    }
    for (const LowPart& low : lowParts_[column]) {
      const ExactPair product = exactProduct(low.negatedValue, value);
      const ExactPair step = exactSum(sums[low.row], product.high);
      sums[low.row] = step.high;
      errors[low.row] += step.low;
      errors[low.row] += product.low;
    }
  }
  std::vector<double> result(order_);
  for (std::size_t row = 0; row < order_; ++row) result[row] = sums[row] + errors[row];
  return result;
}

}  // namespace lagcheck
