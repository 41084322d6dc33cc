// The analysis of where a chain settles: stationary distributions, classes
// and periods, limits from transient states, settling lags, and matrices
// that are not stochastic.
#include "lagcheck/analysis/chain_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "lagtable/matrix_kernels.h"
#include "lagtable/transition_matrix.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::analyseChain;
using lagcheck::SquareMatrix;
using lagcheck::testing::matrixOfRows;
using std::nullopt;

using Lags = std::vector<std::optional<int>>;

TEST(StationaryDistribution, ThreeStateChainGivesTheNearestDoubles) {
  const auto analysis = analyseChain(lagcheck::testing::threeStateChain(), 10, {});
  ASSERT_TRUE(analysis.analysed());
  EXPECT_TRUE(analysis.structure.irreducible());
  EXPECT_TRUE(analysis.structure.aperiodic());
  EXPECT_EQ(analysis.stationary, (std::vector<double>{.4, .2, .4}));
}

// Chains whose entries are not dyadic, so that their products have low
// parts and the compensated residual of the refinement matters: pi is the
// exact rational solution of the system for the entries as read (the sum
// of pi equal to 1 in place of the last balance equation), rounded to the
// nearest double (worked with Python's fractions).
TEST(StationaryDistribution, NonDyadicChainsGiveTheNearestDoublesOfTheExactSolution) {
  const struct {
    const char* name;
    SquareMatrix matrix;
    std::vector<double> stationary;
  } cases[] = {
      {"thirteenths and fourteenths",
       matrixOfRows({{.25, .25, .5},
                     {0.38461538461538464, 0.07692307692307693, 0.5384615384615384},
                     {0.6428571428571429, 0.14285714285714285, 0.2142857142857142}}),
       {0.4287011807447775, 0.1771117166212534, 0.3941871026339691}},
      {"tenths",
       matrixOfRows({{.7, .2, .1}, {.3, .3, .4}, {.1, .6, .3}}),
       {0.41666666666666663, 0.33333333333333337, 0.25000000000000006}},
      {"a third",
       matrixOfRows({{1.0 / 3, 1.0 / 3, 1.0 / 3}, {.1, .6, .3}, {.45, .05, .5}}),
       {0.3074792243767313, 0.3047091412742382, 0.3878116343490305}},
  };
  for (const auto& c : cases) {
    const auto analysis = analyseChain(c.matrix, 1, {});
    ASSERT_TRUE(analysis.analysed()) << c.name;
    EXPECT_EQ(analysis.stationary, c.stationary) << c.name;
  }
}

// A birth-and-death chain of 80 states, up with 5/16 and down with 1/4, its
// rows summing to 1 exactly: pi(i+1) = 1.25 pi(i), over a range of 10^7
// between the smallest and the largest entry.
TEST(StationaryDistribution, EightyStatesAreAccurateEntryByEntry) {
  constexpr std::size_t ORDER = 80;
  constexpr double UP = 0.3125;
  constexpr double DOWN = 0.25;
  SquareMatrix matrix = lagcheck::zeroMatrix(ORDER);
  for (std::size_t i = 0; i < ORDER; ++i) {
    if (i + 1 < ORDER) matrix(i, i + 1) = UP;
    if (i > 0) matrix(i, i - 1) = DOWN;
    matrix(i, i) = 1.0 - (i + 1 < ORDER ? UP : 0.0) - (i > 0 ? DOWN : 0.0);
  }
  const auto analysis = analyseChain(matrix, 1, {});
  ASSERT_TRUE(analysis.analysed());
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < ORDER; ++i) {
    const double flowUp = analysis.stationary[i] * UP;
    EXPECT_NEAR(analysis.stationary[i + 1] * DOWN, flowUp, 4e-16 * flowUp) << "state " << i + 1;
    sum += analysis.stationary[i];
  }
  EXPECT_NEAR(sum + analysis.stationary[ORDER - 1], 1.0, 1e-15);
}

TEST(CommunicatingClasses, TwoClosedClassesAndATransientState) {
  const auto analysis = analyseChain(lagcheck::testing::twoClosedClassesAndATransientState(), 30, {});
  ASSERT_TRUE(analysis.analysed());
  const auto& classes = analysis.structure.classes;
  ASSERT_EQ(classes.size(), 3U);
  EXPECT_EQ(classes[0].states, (std::vector<std::size_t>{0, 1}));
  EXPECT_TRUE(classes[0].closed);
  EXPECT_EQ(classes[1].states, (std::vector<std::size_t>{2}));
  EXPECT_FALSE(classes[1].closed);
  EXPECT_EQ(classes[2].states, (std::vector<std::size_t>{3}));
  EXPECT_TRUE(classes[2].closed);
  EXPECT_EQ(analysis.structure.classOfState, (std::vector<std::size_t>{0, 0, 1, 2}));
  EXPECT_FALSE(analysis.structure.irreducible());
  EXPECT_FALSE(analysis.uniqueLimit());
  EXPECT_EQ(analysis.stationary, (std::vector<double>{.5, .5, 0, 1}));
  // From state 3: pi of each class weighted by the chance of ending in it.
  const std::vector<double> expected{1.0 / 6, 1.0 / 6, 0.0, 2.0 / 3};
  for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(analysis.limits(2, j), expected[j], 1e-16) << j;
  // State 3 leaves with chance 3/4 at each step: (1/4)^L ≤ 1e-4 from L = 7.
  EXPECT_EQ(analysis.settledFrom, (Lags{1, 1, 7, 1}));
}

TEST(CommunicatingClasses, OneClosedClassGivesOneLimitFromEveryState) {
  const auto analysis = analyseChain(matrixOfRows({{.5, .5, 0}, {.5, .5, 0}, {.5, 0, .5}}), 20, {});
  ASSERT_TRUE(analysis.analysed());
  EXPECT_FALSE(analysis.structure.irreducible());
  EXPECT_TRUE(analysis.uniqueLimit());
  EXPECT_EQ(analysis.stationary, (std::vector<double>{.5, .5, 0}));
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(analysis.limits(2, j), analysis.stationary[j]);
}

struct PeriodCase {
  const char* name;
  SquareMatrix matrix;
  std::size_t period;
  std::vector<double> stationary;
};

TEST(CommunicatingClasses, PeriodOfAClosedClass) {
  const double third = 1.0 / 3;
  const PeriodCase cases[] = {
      {"two-cycle", matrixOfRows({{0, 1}, {1, 0}}), 2, {.5, .5}},
      {"three-cycle", matrixOfRows({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}), 3, {third, third, third}},
      {"bipartite",
       matrixOfRows({{0, .5, 0, .5}, {.5, 0, .5, 0}, {0, .5, 0, .5}, {.5, 0, .5, 0}}),
       2,
       {.25, .25, .25, .25}},
      {"cycles of 2 and 3", matrixOfRows({{0, 1, 0}, {.5, 0, .5}, {1, 0, 0}}), 1, {.4, .4, .2}},
  };
  for (const auto& c : cases) {
    const auto analysis = analyseChain(c.matrix, 50, {});
    ASSERT_TRUE(analysis.analysed()) << c.name;
    ASSERT_TRUE(analysis.structure.irreducible()) << c.name;
    EXPECT_EQ(analysis.structure.classes[0].period, c.period) << c.name;
    EXPECT_EQ(analysis.structure.aperiodic(), c.period == 1) << c.name;
    for (std::size_t j = 0; j < c.stationary.size(); ++j) {
      EXPECT_NEAR(analysis.stationary[j], c.stationary[j], 1e-16) << c.name << " state " << j + 1;
    }
    // A period keeps every row swinging far from pi.
    if (c.period > 1) {
      EXPECT_EQ(analysis.settledFrom, Lags(c.stationary.size(), nullopt)) << c.name;
    }
  }
}

// Two states that swap with chance 1/4: p_L(1,1) = 1/2 + 2^-(L+1), exact in
// double arithmetic, so the lag comes out as worked by hand.
TEST(SettlingLags, FirstLagWithinEpsilonForGood) {
  const SquareMatrix swapQuarter = matrixOfRows({{.75, .25}, {.25, .75}});
  const double deviationAtLag13 = std::ldexp(1.0, -14);
  struct Case {
    double epsilon;
    int lagCount;
    std::optional<int> settled;
  };
  const Case cases[] = {
      {1e-4, 20, 13}, {deviationAtLag13, 20, 13}, {std::nextafter(deviationAtLag13, 0.0), 20, 14},
      {1e-4, 13, 13}, {1e-4, 12, nullopt},        {1e-4, 0, nullopt},
      {0.25, 20, 1},
  };
  for (const auto& c : cases) {
    const auto analysis = analyseChain(swapQuarter, c.lagCount, {{lagcheck::DEFAULT_TOLERANCE, {}}, c.epsilon, {}});
    EXPECT_EQ(analysis.settledFrom, Lags(2, c.settled)) << "epsilon " << c.epsilon << ", lags " << c.lagCount;
  }
}

// A chain whose powers are not exact: the settling lag depends on the bits of
// lagtable's own products, P^(L-1) times P summed over k ascending, which
// P times P^(L-1) does not give. With epsilon set to the exact deviation of
// row 1 at lag 12 as lagtable forms it, row 1 settles at lag 12; with the
// next double below, at lag 13.
TEST(SettlingLags, ANonDyadicChainSettlesAtTheLagOfLagtablesOwnRounding) {
  constexpr int LAG = 12;
  const SquareMatrix chain = matrixOfRows({{.7, .2, .1}, {.3, .3, .4}, {.1, .6, .3}});
  const std::vector<double> limit = analyseChain(chain, 1, {}).stationary;
  auto step = std::make_unique<lagtable::TransitionMatrix>();
  auto power = std::make_unique<lagtable::TransitionMatrix>();
  auto next = std::make_unique<lagtable::TransitionMatrix>();
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      const auto row = static_cast<std::int32_t>(i) + 1;
      const auto column = static_cast<std::int32_t>(j) + 1;
      step->at(row, column) = power->at(row, column) = chain(i, j);
    }
  }
  for (int lag = 2; lag <= LAG; ++lag) {
    lagtable::multiplyMatricesReference(lagtable::MAX_STATES, power->element, step->element, next->element, 3,
                                        lagtable::RowRange{0, 3});
    std::swap(power, next);
  }
  double deviation = 0.0;
  for (std::size_t j = 0; j < 3; ++j) {
    deviation = std::max(deviation, std::fabs(power->at(1, static_cast<std::int32_t>(j) + 1) - limit[j]));
  }
  EXPECT_EQ(analyseChain(chain, 40, {{}, deviation, {}}).settledFrom[0], LAG);
  EXPECT_EQ(analyseChain(chain, 40, {{}, std::nextafter(deviation, 0.0), {}}).settledFrom[0], LAG + 1);
}

// Every lag up to the last counts, not only the first one within epsilon:
// against the limit (1, 0), row 1 of the swap is within at even lags only
// and row 2 at odd ones.
TEST(SettlingLags, RowThatComesWithinAndLeavesAgainHasNotSettled) {
  const SquareMatrix swap = matrixOfRows({{0, 1}, {1, 0}});
  const SquareMatrix limits = matrixOfRows({{1, 0}, {1, 0}});
  EXPECT_EQ(lagcheck::firstSettledLags(swap, limits, 4, 1e-4), (Lags{4, nullopt}));
  EXPECT_EQ(lagcheck::firstSettledLags(swap, limits, 5, 1e-4), (Lags{nullopt, 5}));
}

struct NotStochasticCase {
  const char* name;
  SquareMatrix matrix;
  double tolerance;
  std::size_t negativeEntries;
  std::vector<std::size_t> rowsOff;
};

TEST(Stochasticity, MatricesThatAreNotStochasticStopTheAnalysis) {
  const NotStochasticCase cases[] = {
      {"row summing to 1.1", matrixOfRows({{.5, .5}, {.6, .5}}), 1e-6, 0, {1}},
      {"negative entry", matrixOfRows({{1.2, -.2}, {.5, .5}}), 1e-6, 1, {}},
      {"negative zero is no problem", matrixOfRows({{1, -0.0}, {.5, .5}}), 1e-6, 0, {}},
      {"off by 2e-6", matrixOfRows({{.5, .500002}, {.5, .5}}), 1e-6, 0, {0}},
      {"off by 2e-6 within 1e-5", matrixOfRows({{.5, .500002}, {.5, .5}}), 1e-5, 0, {}},
      {"tolerance 0", matrixOfRows({{.5, .500002}, {.5, .5}}), 0, 0, {0}},
  };
  for (const auto& c : cases) {
    const auto analysis = analyseChain(c.matrix, 5, {{c.tolerance, {}}, 1e-4, {}});
    EXPECT_EQ(analysis.stochasticity.negativeEntries.size(), c.negativeEntries) << c.name;
    std::vector<std::size_t> rowsOff;
    for (const auto& row : analysis.stochasticity.rowSumsOff) rowsOff.push_back(row.row);
    EXPECT_EQ(rowsOff, c.rowsOff) << c.name;
    const bool stochastic = c.negativeEntries == 0 && c.rowsOff.empty();
    EXPECT_EQ(analysis.analysed(), stochastic) << c.name;
    EXPECT_EQ(analysis.settledFrom.empty(), !stochastic) << c.name;
  }
}

}  // namespace
