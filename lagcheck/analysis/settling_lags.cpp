// Every lag from 1 to the last is compared, since a row may come within
// epsilon of its limit and leave it again.
#include "lagcheck/analysis/settling_lags.h"

#include <cmath>

namespace lagcheck {

// Lags count from 1, so a 0 in lastLagOutside_ means that the row has not been outside at any lag
// seen so far. The limits are kept by address and not copied, so that matrix must outlive the
// watch.
SettlingWatch::SettlingWatch(const SquareMatrix& limits, double epsilon)
    : limits_(&limits), epsilon_(epsilon), lastLagOutside_(limits.order, 0) {}

void SettlingWatch::see(int lag, const TablePower& power) {
  const SquareMatrix& limits = *limits_;
  for (std::size_t row = 0; row < limits.order; ++row) {
    for (std::size_t column = 0; column < limits.order; ++column) {
      // Negated so that a difference that is not a number counts as outside. One such column
      // decides the row.
      if (!(std::fabs(power(row, column) - limits(row, column)) <= epsilon_)) {
        // Overwriting keeps the last lag only because lags are shown in ascending order.
        lastLagOutside_[row] = lag;
        break;
      }
    }
  }
}

std::vector<std::optional<int>> SettlingWatch::firstSettledLags(int lagCount) const {
  std::vector<std::optional<int>> settled(lastLagOutside_.size());
  for (std::size_t row = 0; row < settled.size(); ++row) {
    // With a lagCount of 10, a row last outside at 7 settles at 8, and one outside at 10 gets
    // nothing.
    if (lastLagOutside_[row] < lagCount) settled[row] = lastLagOutside_[row] + 1;
  }
  return settled;
}

std::vector<std::optional<int>> firstSettledLags(const SquareMatrix& matrix, const SquareMatrix& limits, int lagCount,
                                                 double epsilon) {
  SettlingWatch watch(limits, epsilon);
  formLagTable(matrix, lagCount, [&](int lag, const TablePower& power) { watch.see(lag, power); });
  return watch.firstSettledLags(lagCount);
}

}  // namespace lagcheck
