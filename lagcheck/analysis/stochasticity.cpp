// The checks of a stochastic matrix, row by row in state order.
#include "lagcheck/analysis/stochasticity.h"

#include <cmath>

#include "lagcheck/analysis/compensated_arithmetic.h"

namespace lagcheck {
namespace {

constexpr double ROUNDING_OF_AN_ENTRY = 0x1p-52;

}  // namespace

StochasticityFindings checkStochasticity(const SquareMatrix& matrix, const SumTolerances& tolerances) {
  StochasticityFindings findings;
  for (std::size_t row = 0; row < matrix.order; ++row) {
    double sum = 0.0;
    for (std::size_t column = 0; column < matrix.order; ++column) {
      const double value = matrix(row, column);
      // Written as a negation so that NaN, for which every comparison is false, is caught as well;
      // a negative zero passes.
      if (!(value >= 0.0)) findings.negativeEntries.push_back({row, column, value});
      sum += value;
    }
    const double tolerance = tolerances.ofRow(row);
    // A chain leaves every state for somewhere, whatever the tolerance.
    if (!(std::fabs(sum - 1.0) <= tolerance) || !(sum > 0.0)) findings.rowSumsOff.push_back({row, sum, tolerance});
    CompensatedSum exact;
    double magnitudes = 0.0;
    for (std::size_t column = 0; column < matrix.order; ++column) {
      exact.add(matrix(row, column));
      magnitudes += std::fabs(matrix(row, column));
    }
    // Taking the 1 away inside the compensated sum leaves the small difference itself, which a sum
    // rounded near 1 would blur.
    exact.add(-1.0);
    const double rounding = static_cast<double>(matrix.order) * ROUNDING_OF_AN_ENTRY;
    // Three entries of 0.3333 sum to 0.9999: a tolerance of 0.00015 lets the row pass above, but
    // the bound here is about 3 × 2^-52, so it is still recorded.
    if (!(std::fabs(exact.value()) <= rounding * magnitudes)) {
      findings.sumsNotOne.push_back({row, exact.value() + 1.0});
    }
  }
  return findings;
}

}  // namespace lagcheck
