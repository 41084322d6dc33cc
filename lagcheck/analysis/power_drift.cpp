// The spectral radius of a nonnegative matrix is the largest of those of
// its communicating classes, since ordered by class the matrix is block
// triangular; each class's comes from its own eigenvalues (eigenvalues.h).
// The lag is the first whose power of rho crosses the mark
// (geometric_lags.h).
#include "lagcheck/analysis/power_drift.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lagcheck/analysis/eigenvalues.h"
#include "lagcheck/analysis/geometric_lags.h"

namespace lagcheck {
namespace {

// Half a unit of the fourth decimal of lagtable's F7.4 fields.
constexpr double HALF_A_FIELD_UNIT = 0.5e-4;
// Beyond these a lag would not be a count that any table could reach.
constexpr double LONGEST_DRIFT_LAG = 1e15;
// Larger entries could overflow in the eigenvalue iteration.
constexpr double LARGEST_ENTRY_FOR_EIGENVALUES = 1e150;

PowerTrend trendOf(double radius, std::size_t order) {
  const double accuracy = static_cast<double>(order) * 0x1p-52;
  if (std::fabs(radius - 1.0) <= accuracy) return PowerTrend::STEADY;
  return radius > 1.0 ? PowerTrend::GROW : PowerTrend::DECAY;
}

std::optional<std::int64_t> lagOfVisibleDrift(double radius, PowerTrend trend, double largestLimit) {
  if (trend == PowerTrend::STEADY || !(largestLimit > 0.0)) return std::nullopt;
  const double mark = HALF_A_FIELD_UNIT / largestLimit;
  if (radius < 1.0 && !(mark < 1.0)) return std::nullopt;
  const double target = radius > 1.0 ? 1.0 + mark : 1.0 - mark;
  const double estimate = std::ceil(naturalLog(target) / naturalLog(radius));
  if (!(estimate <= LONGEST_DRIFT_LAG)) return std::nullopt;
  return firstLagWhere(estimate, [&](std::int64_t lag) { return !(std::fabs(powerOf(radius, lag) - 1.0) < mark); });
}

SquareMatrix subMatrix(const SquareMatrix& matrix, const std::vector<std::size_t>& states) {
  SquareMatrix block = zeroMatrix(states.size());
  for (std::size_t k = 0; k < states.size(); ++k) {
    for (std::size_t l = 0; l < states.size(); ++l) block(k, l) = matrix(states[k], states[l]);
  }
  return block;
}

bool eigenvaluesCanBeFound(const SquareMatrix& matrix) {
  return std::all_of(matrix.entries.begin(), matrix.entries.end(),
                     [](double value) { return std::fabs(value) <= LARGEST_ENTRY_FOR_EIGENVALUES; });
}

}  // namespace

SquareMatrix rowsDividedBySums(const SquareMatrix& matrix, const StochasticityFindings& stochasticity) {
  SquareMatrix divided = matrix;
  for (const RowSumNotOne& row : stochasticity.sumsNotOne) {
    if (!(row.sum > 0.0)) continue;
    for (std::size_t column = 0; column < matrix.order; ++column) divided(row.row, column) /= row.sum;
  }
  return divided;
}

PowerDrift driftOfNearlyStochastic(const SquareMatrix& matrix, const StochasticityFindings& stochasticity,
                                   const ClassStructure& structure, double largestLimit) {
  PowerDrift drift;
  if (stochasticity.sumsNotOne.empty()) {
    drift.spectralRadius = 1.0;
    return drift;
  }
  if (!eigenvaluesCanBeFound(matrix)) return drift;
  std::vector<bool> rowNotOne(matrix.order, false);
  for (const RowSumNotOne& row : stochasticity.sumsNotOne) rowNotOne[row.row] = true;
  double radius = 0.0;
  for (const CommunicatingClass& found : structure.classes) {
    const bool summingToOne =
        std::none_of(found.states.begin(), found.states.end(), [&](std::size_t state) { return rowNotOne[state]; });
    if (found.closed && summingToOne) {
      radius = std::max(radius, 1.0);
      continue;
    }
    const std::optional<double> own = spectralRadiusOf(subMatrix(matrix, found.states));
    if (!own) return drift;
    radius = std::max(radius, *own);
  }
  drift.spectralRadius = radius;
  drift.trend = trendOf(radius, matrix.order);
  drift.fourthDecimalLag = lagOfVisibleDrift(radius, drift.trend, largestLimit);
  return drift;
}

PowerDrift driftOfMatrix(const SquareMatrix& matrix) {
  PowerDrift drift;
  if (!eigenvaluesCanBeFound(matrix)) return drift;
  drift.spectralRadius = spectralRadiusOf(matrix);
  if (drift.spectralRadius) drift.trend = trendOf(*drift.spectralRadius, matrix.order);
  return drift;
}

}  // namespace lagcheck
