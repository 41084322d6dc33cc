// The Markov check's p-values are calibrated, each on its own: on 200 data
// sets drawn under a test's null hypothesis, every p-value the check shows
// is at most 0.05 in a share of them that a test of true size between 4%
// and 6% (plentiful counts) or between 2% and 9% (sparse counts) would
// give with probability at least 0.999. The bounds are exact binomial
// quantiles. Data from a first-order chain are under the null of every
// test but independence; independent draws are under the null of all. On
// data from a second-order chain the combined test rejects nearly always,
// and so it does where the simulated data sets are shortened. On data
// plentiful enough that the check shortens its simulated data sets, one
// long sequence (each shortened) and many short ones (a sample of them
// kept whole), the shortened reference is calibrated as the full one is.
// The full table, on 1,000 data sets a design, is the benchmark
// lagfit_calibration_table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lagfit/markov_check/calibration_testing.h"

namespace lagfit {
namespace {

constexpr std::size_t DATA_SETS = 200;
constexpr double MISS = 0.0005;  // each tail

// P(X <= k) for X binomial (n, p), summed exactly enough in long double.
double binomialAtMost(std::size_t k, std::size_t n, double p) {
  long double term = std::pow(1.0L - p, static_cast<long double>(n));  // P(X = 0)
  long double sum = term;
  for (std::size_t x = 1; x <= k; ++x) {
    term *= static_cast<long double>(n - x + 1) / static_cast<long double>(x) * p / (1.0L - p);
    sum += term;
  }
  return static_cast<double>(sum);
}

struct Bounds {
  std::size_t low;
  std::size_t high;
};

// The counts a test of size `smallest` falls below, and one of size
// `largest` rises above, each with probability at most MISS.
Bounds boundsFor(std::size_t n, double smallest, double largest) {
  std::size_t low = 0;
  while (binomialAtMost(low, n, smallest) <= MISS) ++low;
  std::size_t high = n;
  while (high > 0 && 1.0 - binomialAtMost(high - 1, n, largest) <= MISS) --high;
  return {low, high};
}

CalibrationDesign design(const std::vector<double>& matrix, std::size_t states, std::size_t sequences,
                         std::size_t length, std::uint64_t seed) {
  CalibrationDesign d;
  d.matrix = matrix;
  d.states = states;
  d.sequences = sequences;
  d.length = length;
  d.dataSets = DATA_SETS;
  d.seed = seed;
  d.settings.lastLag = 3;
  return d;
}

std::string testName(std::size_t test) {
  const char* const names[] = {"lag 2", "lag 3", "order", "independence", "combined"};
  return names[test];
}

// Every shown p-value of the tests whose null holds, by its kind.
void expectCalibrated(const CalibrationResult& result, bool independenceIsNull, bool sparse) {
  for (const auto* kind : {&result.chiSquare, &result.bootstrap}) {
    for (std::size_t test = 0; test < kind->size(); ++test) {
      if (test == 3 && !independenceIsNull) continue;
      const Rejections& r = (*kind)[test];
      if (r.shown == 0) continue;
      const Bounds bounds = sparse ? boundsFor(r.shown, 0.02, 0.09) : boundsFor(r.shown, 0.04, 0.06);
      const std::string what = testName(test) + (kind == &result.chiSquare ? ", chi-square" : ", bootstrap");
      EXPECT_GE(r.atLevel[1], bounds.low) << what << " of " << r.shown;
      EXPECT_LE(r.atLevel[1], bounds.high) << what << " of " << r.shown;
    }
  }
}

TEST(MarkovCheckCalibration, TheBoundsAreTheBinomialQuantiles) {
  // 200 draws: a 4% test never rejects with probability 0.00028 (and at
  // most once with 0.0026), a 6% one 25 times or more with 0.00048 (24 or
  // more with 0.0012).
  const Bounds bounds = boundsFor(200, 0.04, 0.06);
  EXPECT_EQ(bounds.low, 1U);
  EXPECT_EQ(bounds.high, 24U);
}

TEST(MarkovCheckCalibration, ThreeStatesPlentiful) {
  expectCalibrated(measureCalibration(design(threeStateChain(), 3, 1, 2000, 11)), false, false);
}

TEST(MarkovCheckCalibration, ThreeIndependentStatesPlentiful) {
  expectCalibrated(measureCalibration(design(threeIndependentStates(), 3, 1, 2000, 12)), true, false);
}

TEST(MarkovCheckCalibration, TenStates) {
  expectCalibrated(measureCalibration(design(tenStateChain(), 10, 1, 2000, 13)), false, false);
}

TEST(MarkovCheckCalibration, ThreeStatesSparse) {
  expectCalibrated(measureCalibration(design(threeStateChain(), 3, 4, 50, 14)), false, true);
}

TEST(MarkovCheckCalibration, ThreeIndependentStatesSparse) {
  expectCalibrated(measureCalibration(design(threeIndependentStates(), 3, 4, 50, 15)), true, true);
}

// The simulated data sets are shortened in every data set, to about 1/15
// of the data's 200,000 transitions.
void expectShortened(const CalibrationResult& result, std::uint64_t fewestDivisor) {
  EXPECT_EQ(result.chainBootstraps, DATA_SETS);
  EXPECT_EQ(result.shortened, DATA_SETS);
  EXPECT_LE(result.simulatedTransitions * fewestDivisor, result.dataTransitions);
}

TEST(MarkovCheckCalibration, ThreeStatesShortenedInOneSequence) {
  const CalibrationResult result = measureCalibration(design(threeStateChain(), 3, 1, 200000, 19));
  expectShortened(result, 10);
  expectCalibrated(result, false, false);
}

TEST(MarkovCheckCalibration, ThreeStatesShortenedBySampledSequences) {
  const CalibrationResult result = measureCalibration(design(threeStateChain(), 3, 200, 1000, 20));
  expectShortened(result, 10);
  expectCalibrated(result, false, false);
}

// Two states: the chain goes back to where it was two steps ago nine times
// in ten (eight times, and otherwise either state), whatever the last step
// was.
TEST(MarkovCheckCalibration, SecondOrderDataAreRejectedNearlyAlways) {
  CalibrationDesign d = design({0.5, 0.5, 0.5, 0.5}, 2, 4, 50, 16);
  d.backTwoSteps = 0.8;
  const CalibrationResult result = measureCalibration(d);
  EXPECT_EQ(result.verdict.shown, DATA_SETS);
  EXPECT_GE(result.verdict.atLevel[1], DATA_SETS * 95 / 100);
}

// The 3-state chain goes back two steps 3 times in 100: on 100,000
// observations about as plain to the tests as 2 times in 10 on 2,000, and
// the simulated data sets are shortened. Each data set takes all 199
// simulations, so there are fewer of them.
TEST(MarkovCheckCalibration, SecondOrderDataAreRejectedNearlyAlwaysWhereShortened) {
  CalibrationDesign d = design(threeStateChain(), 3, 1, 100000, 23);
  d.dataSets = 50;
  d.backTwoSteps = 0.03;
  const CalibrationResult result = measureCalibration(d);
  EXPECT_EQ(result.shortened, d.dataSets);
  EXPECT_EQ(result.verdict.shown, d.dataSets);
  EXPECT_GE(result.verdict.atLevel[1], d.dataSets * 95 / 100);
}

TEST(MarkovCheckCalibration, TheTalliesDoNotDependOnTheWorkers) {
  CalibrationDesign d = design(threeStateChain(), 3, 4, 50, 18);
  d.dataSets = 40;
  const CalibrationResult one = measureCalibration(d);
  d.workers = 3;
  const CalibrationResult three = measureCalibration(d);
  EXPECT_EQ(one.simulations, three.simulations);
  for (std::size_t test = 0; test < one.bootstrap.size(); ++test) {
    EXPECT_EQ(one.bootstrap[test].shown, three.bootstrap[test].shown);
    EXPECT_EQ(one.bootstrap[test].atLevel, three.bootstrap[test].atLevel);
    EXPECT_EQ(one.chiSquare[test].atLevel, three.chiSquare[test].atLevel);
  }
}

TEST(MarkovCheckCalibration, ThePValuesAndSimulationsDoNotDependOnTheThreads) {
  CalibrationDesign d = design(threeStateChain(), 3, 1, 40000, 17);
  const Tallies tallies = drawCalibrationData(d, 0);
  const std::vector<double> fitted = estimateProbabilities(tallies.counts, 3, d.settings.estimation);
  d.settings.threads = 1;
  const MarkovCheck one = checkMarkov(tallies, 3, fitted, d.settings);
  d.settings.threads = 5;
  const MarkovCheck several = checkMarkov(tallies, 3, fitted, d.settings);
  ASSERT_TRUE(one.combined.bootstrap.value.has_value());
  ASSERT_TRUE(one.chainLength && one.chainLength->shortened());
  EXPECT_EQ(one.chainLength->divisor, several.chainLength->divisor);
  EXPECT_EQ(one.combined.bootstrap.value, several.combined.bootstrap.value);
  EXPECT_EQ(one.chainSimulations, several.chainSimulations);
  for (std::size_t lag = 0; lag < one.lags.size(); ++lag) {
    EXPECT_EQ(one.lags[lag].bootstrap.value, several.lags[lag].bootstrap.value);
    EXPECT_EQ(one.lags[lag].bootstrap.simulations, several.lags[lag].bootstrap.simulations);
  }
}

}  // namespace
}  // namespace lagfit
