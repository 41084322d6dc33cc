// The tests' statistics and degrees of freedom on counts worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "lagfit/estimation/transition_counts.h"
#include "lagfit/markov_check/likelihood_ratio.h"
#include "lagfit/markov_check/matrix_powers.h"

namespace lagfit {
namespace {

TEST(LikelihoodRatio, IndependenceOfATwoByTwoTable) {
  TransitionCounts counts(2);
  // n = [[8, 2], [2, 8]]: every expected count is 5.
  counts.pairs[TransitionCounts::pairIndex(1, 0, 0)] = 8;
  counts.pairs[TransitionCounts::pairIndex(1, 0, 1)] = 2;
  counts.pairs[TransitionCounts::pairIndex(1, 1, 0)] = 2;
  counts.pairs[TransitionCounts::pairIndex(1, 1, 1)] = 8;
  const LikelihoodRatio ratio = independenceTest(counts, 2);
  EXPECT_NEAR(ratio.statistic, 2.0 * (16.0 * std::log(8.0 / 5.0) + 4.0 * std::log(2.0 / 5.0)), 1e-12);
  EXPECT_EQ(ratio.degreesOfFreedom, 1);
  EXPECT_EQ(ratio.cells, 4U);
  EXPECT_FALSE(ratio.sparse);
}

TEST(LikelihoodRatio, LagTestCountsOnlyTheCellsTheModelReaches) {
  // A chain that alternates between two states and never leaves state 3
  // unvisited rows out: its square reaches from each state only itself.
  const std::vector<double> alternate{0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
  const std::vector<double> square = matrixPower(alternate, 3, 2);
  EXPECT_EQ(square, (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  TransitionCounts counts(2);
  counts.pairs[TransitionCounts::pairIndex(2, 0, 0)] = 4;
  counts.pairs[TransitionCounts::pairIndex(2, 1, 1)] = 3;
  const LikelihoodRatio ratio = lagTest(counts, 3, square, 2);
  EXPECT_EQ(ratio.statistic, 0.0);
  EXPECT_EQ(ratio.degreesOfFreedom, 0);
  EXPECT_FALSE(ratio.testable());
  EXPECT_EQ(ratio.cells, 2U);
  EXPECT_TRUE(ratio.sparse);  // 3 and 4 are below 5
}

TEST(LikelihoodRatio, OrderTestIsConditionalIndependenceGivenTheMiddleState) {
  TransitionCounts counts(2);
  // Through state 0: (0,0,0) 6 times, (1,0,1) 6 times; nothing else.
  counts.triples[TransitionCounts::tripleIndex(0, 0, 0)] = 6;
  counts.triples[TransitionCounts::tripleIndex(1, 0, 1)] = 6;
  const LikelihoodRatio ratio = orderTest(counts, 2);
  // Each expected count is 6 * 6 / 12 = 3; G = 2 * 12 * ln 2.
  EXPECT_NEAR(ratio.statistic, 24.0 * std::log(2.0), 1e-12);
  EXPECT_EQ(ratio.degreesOfFreedom, 1);
  EXPECT_NEAR(ratio.smallestExpected, 3.0, 0.0);
}

// Cochran's rule at its boundary: of the order test's 5 cells, 1 expected
// below 5 is exactly a fifth and not yet too sparse; 3 are.
TEST(LikelihoodRatio, AFifthOfTheCellsBelowFiveIsNotYetTooSparse) {
  TransitionCounts counts(2);
  // Through state 0 one cell, expected 3; through state 1 four cells.
  counts.triples[TransitionCounts::tripleIndex(0, 0, 0)] = 3;
  for (std::size_t first = 0; first < 2; ++first) {
    for (std::size_t last = 0; last < 2; ++last) counts.triples[TransitionCounts::tripleIndex(first, 1, last)] = 10;
  }
  const LikelihoodRatio fifth = orderTest(counts, 2);
  EXPECT_EQ(fifth.cells, 5U);
  EXPECT_EQ(fifth.cellsBelowFive, 1U);
  EXPECT_FALSE(fifth.sparse);
  // (1,1,0) and (1,1,1) at 2: their expected counts are 4 * 12 / 24 = 2.
  counts.triples[TransitionCounts::tripleIndex(1, 1, 0)] = 2;
  counts.triples[TransitionCounts::tripleIndex(1, 1, 1)] = 2;
  const LikelihoodRatio more = orderTest(counts, 2);
  EXPECT_EQ(more.cellsBelowFive, 3U);
  EXPECT_TRUE(more.sparse);
}

}  // namespace
}  // namespace lagfit
