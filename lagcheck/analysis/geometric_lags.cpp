// The estimate is within a lag or two of the answer, so the search from it
// takes a few steps either way.
#include "lagcheck/analysis/geometric_lags.h"

#include <algorithm>
#include <cmath>

#include "numeric/portable_math.h"

namespace lagcheck {

double powerOf(double base, std::int64_t exponent) {
  double result = 1.0;
  for (double square = base; exponent > 0; exponent >>= 1U, square *= square) {
    if ((exponent & 1) != 0) result *= square;
  }
  return result;
}

std::int64_t firstLagWhere(double estimate, const std::function<bool(std::int64_t)>& holds) {
  auto lag = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::max(1.0, estimate)));
  while (lag > 1 && holds(lag - 1)) --lag;
  while (!holds(lag)) ++lag;
  return lag;
}

double naturalLog(double x) { return numeric::portableLog(x); }

}  // namespace lagcheck
