// The exact interval at its closed forms, its coverage (for every true
// proportion tried, the intervals of all outcomes cover it with at least
// the confidence asked for), and its ends against an exact computation of
// the binomial tails apart from the beta function; the credible interval
// of a prior at its closed form; over random counts, priors and
// confidences, every interval holds its estimate; and the intervals of a
// small matrix start no threads.
#include <gtest/gtest.h>

#include <cmath>

#include "lagfit/estimation/estimates.h"
#include "numeric/random_numbers.h"
#include "numeric/special_functions.h"
#include "tests/support/fake_platform.h"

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
  EXPECT_NEAR(numeric::regularisedBeta(some.lower, 3, 8), 0.05, 1e-13);
  EXPECT_NEAR(numeric::regularisedBeta(some.upper, 4, 7), 0.95, 1e-13);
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

// P(X >= x) for X binomial (n, p), as a sum of its terms in long double.
long double binomialAtLeast(std::uint64_t x, std::uint64_t n, long double p) {
  long double logTerm = static_cast<long double>(n) * std::log1p(-p);  // P(X = 0)
  long double sum = 0.0L;
  for (std::uint64_t k = 0; k <= n; ++k) {
    if (k >= x) sum += std::exp(logTerm);
    logTerm += std::log(static_cast<long double>(n - k)) - std::log(static_cast<long double>(k + 1)) + std::log(p) -
               std::log1p(-p);
  }
  return sum;
}

// The p at which a monotone tail reaches `target`, by halving.
template <typename Tail>
double solve(Tail tail, long double target, bool rising) {
  long double low = 0.0L;
  long double high = 1.0L;
  for (int step = 0; step < 80; ++step) {
    const long double middle = (low + high) / 2;
    if ((tail(middle) < target) == rising) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return static_cast<double>((low + high) / 2);
}

TEST(ClopperPearson, EndsAreWhereTheBinomialTailsReachHalfTheRest) {
  for (const std::uint64_t n : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{40}, std::uint64_t{300}}) {
    for (std::uint64_t x = 0; x <= n; x += n / 7 + 1) {
      for (const double confidence : {0.5, 0.9, 0.99}) {
        const long double tail = (1.0L - confidence) / 2;
        const Interval interval = clopperPearson(x, n, confidence);
        // The lower end: P(X >= x) = tail; the upper: P(X <= x) = tail.
        const double lower = x == 0 ? 0.0 : solve([&](long double p) { return binomialAtLeast(x, n, p); }, tail, true);
        const double upper =
            x == n ? 1.0 : solve([&](long double p) { return 1.0L - binomialAtLeast(x + 1, n, p); }, tail, false);
        EXPECT_NEAR(interval.lower, lower, 1e-10) << x << " of " << n << " at " << confidence;
        EXPECT_NEAR(interval.upper, upper, 1e-10) << x << " of " << n << " at " << confidence;
      }
    }
  }
}

TEST(BetaCredibleInterval, OfAFlatPosteriorIsItsMiddle) {
  // No counts and a prior of 1 on two states: Beta(1, 1), uniform on [0, 1].
  const Interval interval = betaCredibleInterval(0, 0, 1.0, 2, 0.9);
  EXPECT_NEAR(interval.lower, 0.05, 1e-15);
  EXPECT_NEAR(interval.upper, 0.95, 1e-15);
  // 50 departures all to the first of 2 states, a prior of 100: the estimate
  // 150 / 250 = 0.6 lies inside.
  const Interval heavy = betaCredibleInterval(50, 50, 100.0, 2, 0.95);
  EXPECT_LT(heavy.lower, 0.6);
  EXPECT_GT(heavy.upper, 0.6);
}

TEST(Intervals, EveryIntervalHoldsItsEstimate) {
  numeric::RandomNumbers random(2024, 0);
  for (int trial = 0; trial < 3000; ++trial) {
    const auto states = static_cast<std::size_t>(2 + random.next() % 79);
    const std::uint64_t trials =
        random.next() % 4 == 0 ? 0 : random.next() % (std::uint64_t{1} << (random.next() % 30));
    const std::uint64_t successes = trials == 0 ? 0 : random.next() % (trials + 1);
    const bool withPrior = random.next() % 2 == 0;
    // Priors from 10^-3 to 10^3; confidences from those the prior allows
    // (2 P(A, A) - 1 and more) to 0.9999.
    const double prior = withPrior ? std::pow(10.0, -3.0 + 6.0 * random.uniform()) : 0.0;
    const double least = withPrior ? std::max(0.0, 2.0 * numeric::regularisedGammaP(prior, prior) - 1.0) : 0.0;
    const double confidence = least + (0.9999 - least) * random.uniform();
    if (confidence <= least || confidence <= 0.0) continue;
    const double estimate =
        (static_cast<double>(successes) + prior) / (static_cast<double>(trials) + static_cast<double>(states) * prior);
    const Interval interval = withPrior ? betaCredibleInterval(successes, trials, prior, states, confidence)
                                        : clopperPearson(successes, trials, confidence);
    if (!withPrior && trials == 0) continue;  // no estimate: the row is filled by --empty
    EXPECT_LE(interval.lower, estimate) << successes << " of " << trials << ", prior " << prior << ", " << confidence;
    EXPECT_GE(interval.upper, estimate) << successes << " of " << trials << ", prior " << prior << ", " << confidence;
  }
}

TEST(Estimates, TheIntervalsOfASmallMatrixStartNoThreads) {
  // Each interval takes some tens of microseconds: a worker for every 16
  // cells at most, so no helper for fewer than 32.
  testsupport::FakePlatform platform;
  platform.processors = 8;
  TransitionCounts counts(2);
  for (std::size_t cell = 0; cell < 36; ++cell) counts.pairs[TransitionCounts::pairIndex(1, cell / 6, cell % 6)] = cell;
  const std::vector<std::string> labels{"a", "b", "c", "d", "e", "f"};
  const Estimates three = estimateMatrix(counts, 3, EstimateSettings{}, labels);
  EXPECT_EQ(platform.threadsStarted, 0);
  EXPECT_EQ(three.lower.size(), 9U);
  const Estimates six = estimateMatrix(counts, 6, EstimateSettings{}, labels);
  EXPECT_LE(platform.threadsStarted, 1);
  // The same intervals, whatever the workers.
  platform.threadStartsAllowed = 0;
  const Estimates alone = estimateMatrix(counts, 6, EstimateSettings{}, labels);
  EXPECT_EQ(alone.lower, six.lower);
  EXPECT_EQ(alone.upper, six.upper);
}

}  // namespace
}  // namespace lagfit
