// The shorter designs of the bootstrap: each stretch long enough shortened
// to 1/d of its transitions (rounded to the nearest) from its own first
// state, every d-th of the others kept whole in the order of first state
// and length; the divisor chosen the largest that keeps every expected
// count, every statistic's added excess and the least length, and 1 where
// the data are not plentiful; and how long a shortened stretch must stay,
// from how soon the chain forgets its start.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lagfit/markov_check/simulated_design.h"

namespace lagfit {
namespace {

// One test of the lag-2 pairs with these counts, and a negligible excess.
SimulatedTest plentiful(double smallestExpected, std::size_t lag = 2) {
  return {smallestExpected, 1e-6, 6, lag, false};
}

TEST(SimulatedDesign, ALongStretchIsShortenedToItsShareFromItsOwnFirstState) {
  // 1,000,001 observations: 1,000,000 transitions, a 7th of them rounded
  // to 142,857; the second stretch's 700,000 to exactly 100,000.
  const StretchLengths data{{{2, 1000001}, 1}, {{0, 700001}, 3}};
  const SimulatedDesign design = designOfDivisor(data, 7, LEAST_SHORTENED_LENGTH);
  const StretchLengths expected{{{0, 100001}, 3}, {{2, 142858}, 1}};
  EXPECT_EQ(design.stretches, expected);
  EXPECT_EQ(design.length.transitions, 142857U + 3 * 100000U);
  EXPECT_EQ(design.length.dataTransitions, 1000000U + 3 * 700000U);
  EXPECT_EQ(design.length.shortenedStretches, 4U);
  EXPECT_EQ(design.length.sampledStretches, 0U);
  EXPECT_TRUE(design.length.shortened());
}

TEST(SimulatedDesign, ShortStretchesAreASystematicSampleInTheOrderOfFirstStateAndLength) {
  // 300 + 150 + 60 + 1 stretches too short to shorten, every 30th kept,
  // from the 15th: 10, 5 and 2 of the first three kinds, none of the last.
  const StretchLengths data{{{0, 10}, 300}, {{1, 10}, 150}, {{1, 20}, 60}, {{2, 5}, 1}};
  const SimulatedDesign design = designOfDivisor(data, 30, LEAST_SHORTENED_LENGTH);
  const StretchLengths expected{{{0, 10}, 10}, {{1, 10}, 5}, {{1, 20}, 2}};
  EXPECT_EQ(design.stretches, expected);
  EXPECT_EQ(design.length.sampledStretches, 511U);
  EXPECT_EQ(design.length.keptWhole, 17U);
  EXPECT_EQ(design.length.shortenedStretches, 0U);
  EXPECT_EQ(design.length.transitions, 15U * 9 + 2 * 19);
}

TEST(SimulatedDesign, LongStretchesAreShortenedAndTheOthersSampledInOneDesign) {
  // At 1/10 the stretch of 20,000 transitions keeps 2,000, which is long
  // enough; the one of 5,000 would keep 500, and is one of the sampled.
  const StretchLengths data{{{0, 20001}, 1}, {{1, 5001}, 1}, {{1, 51}, 19}};
  const SimulatedDesign design = designOfDivisor(data, 10, LEAST_SHORTENED_LENGTH);
  const StretchLengths expected{{{0, 2001}, 1}, {{1, 51}, 2}};
  EXPECT_EQ(design.stretches, expected);
  EXPECT_EQ(design.length.shortenedStretches, 1U);
  EXPECT_EQ(design.length.sampledStretches, 20U);
  EXPECT_EQ(design.length.keptWhole, 2U);
  // Where no stretch is long enough to be shortened, the long one is
  // sampled with the others.
  const SimulatedDesign sampled = designOfDivisor(data, 10, NEVER_SHORTENED);
  EXPECT_EQ(sampled.length.shortenedStretches, 0U);
  EXPECT_EQ(sampled.length.sampledStretches, 21U);
}

TEST(SimulatedDesign, TheDivisorOfOneIsTheDataItself) {
  const StretchLengths data{{{0, 10}, 3}, {{1, 2}, 1}};
  const SimulatedDesign design = designOfDivisor(data, 1, LEAST_SHORTENED_LENGTH);
  EXPECT_EQ(design.stretches, data);
  EXPECT_EQ(design.length.transitions, 28U);
  EXPECT_FALSE(design.length.shortened());
}

TEST(SimulatedDesign, PairsAtALagCountWithinStretches) {
  const StretchLengths data{{{0, 10}, 3}, {{1, 2}, 1}};
  EXPECT_EQ(pairsAtLag(data, 1), 28U);
  EXPECT_EQ(pairsAtLag(data, 2), 24U);
  EXPECT_EQ(pairsAtLag(data, 10), 0U);
}

// The chosen design keeps every part of the rule, and the next larger
// divisor's would not.
void expectLargestKept(const StretchLengths& data, const std::vector<SimulatedTest>& tests, const ShorteningRule& rule,
                       const SimulatedDesign& chosen) {
  const auto keeps = [&](const SimulatedDesign& design) {
    if (design.length.transitions < rule.fewestTransitions) return false;
    double summedAdded = 0.0;
    double summedFreedom = 0.0;
    for (const SimulatedTest& test : tests) {
      const double share =
          static_cast<double>(pairsAtLag(design.stretches, test.lag)) / static_cast<double>(pairsAtLag(data, test.lag));
      if (test.smallestExpected * share < rule.fewest) return false;
      const double added = test.expectedExcess * (1.0 / share - 1.0);
      if (added > rule.largestAddedExcess * std::sqrt(2.0 * static_cast<double>(test.degreesOfFreedom))) return false;
      if (test.summed) {
        summedAdded += added;
        summedFreedom += static_cast<double>(test.degreesOfFreedom);
      }
    }
    return summedAdded <= rule.largestAddedExcess * std::sqrt(2.0 * summedFreedom);
  };
  ASSERT_TRUE(chosen.length.shortened());
  EXPECT_TRUE(keeps(chosen));
  EXPECT_FALSE(keeps(designOfDivisor(data, chosen.length.divisor + 1, chosen.length.longEnough)));
}

TEST(SimulatedDesign, TheDivisorIsTheLargestAtWhichEveryCellStillExpectsTheFewestCounts) {
  const StretchLengths data{{{0, 10000001}, 1}};
  const ShorteningRule rule;
  // 5,000 expected in the smallest cell: a 50th would leave 100 counts but
  // for the two pairs fewer at lag 2 and 3 that the shorter stretch loses
  // in proportion, so a 49th.
  const std::vector<SimulatedTest> tests{plentiful(8000.0, 2), plentiful(5000.0, 3)};
  const SimulatedDesign chosen = chooseSimulatedDesign(data, tests, LEAST_SHORTENED_LENGTH, rule);
  EXPECT_EQ(chosen.length.divisor, 49U);
  expectLargestKept(data, tests, rule, chosen);
}

TEST(SimulatedDesign, TheAddedExcessBoundsTheDivisor) {
  const StretchLengths data{{{0, 10000001}, 1}};
  const ShorteningRule rule;
  // df 800: sqrt(1600) = 40, a twentieth of it 2; an excess of 0.25 may
  // grow by 8, to 9 times itself, at a 9th, but for the pairs the shorter
  // stretch loses: an 8th. Two such tests summed may gain 0.05 sqrt(3200),
  // 2.83, from 0.5 together: a 6th.
  const std::vector<SimulatedTest> one{{1e6, 0.25, 800, 2, false}};
  const SimulatedDesign alone = chooseSimulatedDesign(data, one, LEAST_SHORTENED_LENGTH, rule);
  EXPECT_EQ(alone.length.divisor, 8U);
  expectLargestKept(data, one, rule, alone);
  const std::vector<SimulatedTest> two{{1e6, 0.25, 800, 2, true}, {1e6, 0.25, 800, 3, true}};
  const SimulatedDesign summed = chooseSimulatedDesign(data, two, LEAST_SHORTENED_LENGTH, rule);
  EXPECT_EQ(summed.length.divisor, 6U);
  expectLargestKept(data, two, rule, summed);
}

TEST(SimulatedDesign, ManyShortSequencesAreSampled) {
  const StretchLengths data{{{0, 100}, 4000}, {{1, 100}, 3000}, {{2, 100}, 3000}};
  const ShorteningRule rule;
  const std::vector<SimulatedTest> tests{plentiful(4000.0)};
  const SimulatedDesign chosen = chooseSimulatedDesign(data, tests, LEAST_SHORTENED_LENGTH, rule);
  EXPECT_EQ(chosen.length.shortenedStretches, 0U);
  EXPECT_GT(chosen.length.keptWhole, 0U);
  expectLargestKept(data, tests, rule, chosen);
}

TEST(SimulatedDesign, TheDataAreTheirOwnReferenceWhereTheyAreNotPlentiful) {
  const StretchLengths data{{{0, 10000001}, 1}};
  const ShorteningRule rule;
  // A cell of 150 expected counts cannot be halved to 100 or more.
  const SimulatedDesign sparse =
      chooseSimulatedDesign(data, {plentiful(1e6), plentiful(150.0, 3)}, LEAST_SHORTENED_LENGTH, rule);
  EXPECT_FALSE(sparse.length.shortened());
  EXPECT_EQ(sparse.stretches, data);
  // Nor below the least length.
  const StretchLengths shortData{{{0, 15001}, 1}};
  EXPECT_FALSE(chooseSimulatedDesign(shortData, {plentiful(1e6)}, LEAST_SHORTENED_LENGTH, rule).length.shortened());
  // Nor where the rule does not shorten.
  ShorteningRule off;
  off.shorten = false;
  EXPECT_FALSE(chooseSimulatedDesign(data, {plentiful(1e6)}, LEAST_SHORTENED_LENGTH, off).length.shortened());
  // Nor where one stretch holds the data and may not be shortened.
  EXPECT_FALSE(chooseSimulatedDesign(data, {plentiful(1e6)}, NEVER_SHORTENED, rule).length.shortened());
}

TEST(SimulatedDesign, TheLeastLengthBoundsTheDivisor) {
  const StretchLengths data{{{0, 1000001}, 1}};
  const SimulatedDesign chosen =
      chooseSimulatedDesign(data, {plentiful(1e9)}, LEAST_SHORTENED_LENGTH, ShorteningRule{});
  EXPECT_EQ(chosen.length.divisor, 100U);
  EXPECT_EQ(chosen.length.transitions, 10000U);
}

TEST(SimulatedDesign, AStretchStaysLongEnoughToForgetWhereItBegan) {
  const std::vector<bool> all(2, true);
  // Equal rows forget at once: the least length.
  EXPECT_EQ(stretchesLongEnough({0.5, 0.5, 0.5, 0.5}, 2, all), LEAST_SHORTENED_LENGTH);
  // Rows 0.99 / 0.01: the power's rows differ by 0.98^t in total
  // variation, below 1% from t = 228, so at the 256th power.
  EXPECT_EQ(stretchesLongEnough({0.99, 0.01, 0.01, 0.99}, 2, all), 25600U);
  // A periodic chain, and two closed classes, never forget.
  EXPECT_EQ(stretchesLongEnough({0.0, 1.0, 1.0, 0.0}, 2, all), NEVER_SHORTENED);
  EXPECT_EQ(stretchesLongEnough({1.0, 0.0, 0.0, 1.0}, 2, all), NEVER_SHORTENED);
  // Only the rows of the states the data leave count.
  EXPECT_EQ(stretchesLongEnough({1.0, 0.0, 0.0, 1.0}, 2, {true, false}), LEAST_SHORTENED_LENGTH);
}

}  // namespace
}  // namespace lagfit
