// The checks of a stochastic matrix, row by row in state order.
#include "lagcheck/analysis/stochasticity.h"

#include <cmath>

namespace lagcheck {

StochasticityFindings checkStochasticity(const SquareMatrix& matrix, const SumTolerances& tolerances) {
  StochasticityFindings findings;
  for (std::size_t row = 0; row < matrix.order; ++row) {
    double sum = 0.0;
    for (std::size_t column = 0; column < matrix.order; ++column) {
      const double value = matrix(row, column);
      if (!(value >= 0.0)) findings.negativeEntries.push_back({row, column, value});
      sum += value;
    }
    const double tolerance = tolerances.ofRow(row);
    if (!(std::fabs(sum - 1.0) <= tolerance)) findings.rowSumsOff.push_back({row, sum, tolerance});
  }
  return findings;
}

}  // namespace lagcheck
