// The exact interval at its closed forms, and its coverage: for every true
// proportion tried, the intervals of all outcomes cover it with at least
// the confidence asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "lagfit/estimation/estimates.h"
#include "lagfit/numeric/special_functions.h"

namespace lagfit {
namespace {

TEST(ClopperPearson, ClosedFormsAtTheEnds) {
  // No successes: the upper end is 1 - (alpha/2)^(1/n); all: the lower end (alpha/2)^(1/n).
  const Interval none = clopperPearson(0, 10, 0.95);
  EXPECT_EQ(none.lower, 0.0);
  EXPECT_NEAR(none.upper, 1.0 - std::pow(0.025, 0.1), 1e-15);
  const Interval all = clopperPearson(10, 10, 0.95);
  EXPECT_NEAR(all.lower, std::pow(0.025, 0.1), 1e-15);
  EXPECT_EQ(all.upper, 1.0);
  const Interval nothing = clopperPearson(0, 0, 0.95);
  EXPECT_EQ(nothing.lower, 0.0);
  EXPECT_EQ(nothing.upper, 1.0);
  const Interval some = clopperPearson(3, 10, 0.9);
  EXPECT_NEAR(regularisedBeta(some.lower, 3, 8), 0.05, 1e-13);
  EXPECT_NEAR(regularisedBeta(some.upper, 4, 7), 0.95, 1e-13);
}

TEST(ClopperPearson, CoversAtLeastAsOftenAsAsked) {
  for (const std::size_t n : {std::size_t{3}, std::size_t{8}, std::size_t{25}}) {
    std::vector<Interval> intervals;
    for (std::size_t x = 0; x <= n; ++x) intervals.push_back(clopperPearson(x, n, 0.95));
    for (int step = 0; step < 73; ++step) {
      const double p = 0.01 + 0.0137 * step;
      double covered = 0.0;
      for (std::size_t x = 0; x <= n; ++x) {
        if (intervals[x].lower <= p && p <= intervals[x].upper) {
          double choose = 1.0;
          for (std::size_t i = 0; i < x; ++i) choose = choose * static_cast<double>(n - i) / static_cast<double>(i + 1);
          covered += choose * std::pow(p, static_cast<double>(x)) * std::pow(1.0 - p, static_cast<double>(n - x));
        }
      }
      EXPECT_GE(covered, 0.95 - 1e-12) << "n " << n << " p " << p;
    }
  }
}

}  // namespace
}  // namespace lagfit
