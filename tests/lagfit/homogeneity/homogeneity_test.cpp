// The homogeneity test is calibrated: on 200 data sets whose groups share
// one chain, its p-value is at most 0.05 in a share of them that a test of
// true size between 2% and 9% would give with probability at least 0.999
// (exact binomial bounds), with plentiful counts (the chi-square p) and
// sparse ones (the bootstrap's); and it rejects nearly every data set whose
// chain changes halfway. Its statistic, degrees of freedom and named rows
// on a table worked by hand.
#include "lagfit/homogeneity/homogeneity_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lagfit/estimation/estimates.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"

namespace lagfit {
namespace {

constexpr double MISS = 0.0005;  // each tail

double binomialAtMost(std::size_t k, std::size_t n, double share) {
  const auto p = static_cast<long double>(share);
  long double term = std::pow(1.0L - p, static_cast<long double>(n));
  long double sum = term;
  for (std::size_t x = 1; x <= k; ++x) {
    term *= static_cast<long double>(n - x + 1) / static_cast<long double>(x) * p / (1.0L - p);
    sum += term;
  }
  return static_cast<double>(sum);
}

const std::vector<double> CHAIN{0.6, 0.3, 0.1, 0.2, 0.5, 0.3, 0.3, 0.3, 0.4};
const std::vector<double> CHANGED{0.3, 0.3, 0.4, 0.6, 0.3, 0.1, 0.2, 0.5, 0.3};

struct Design {
  std::vector<double> first;   // the chain of each sequence's first half
  std::vector<double> second;  // and of its second
  std::size_t sequences;
  std::size_t length;
  Grouping grouping;  // BY: each sequence a group of its own
  std::size_t windows;
};

// The p-value shown, or none.
std::optional<double> pValueOf(const Design& design, std::uint64_t index) {
  constexpr std::size_t states = 3;
  const TransitionSampler first(design.first, states);
  const TransitionSampler second(design.second, states);
  numeric::RandomNumbers random(77, index);
  GroupCounter counter(design.grouping, design.windows);
  for (std::size_t sequence = 0; sequence < design.sequences; ++sequence) {
    counter.groupValue("s" + std::to_string(sequence));
    auto state = static_cast<StateId>((random.next() >> 32U) * states >> 32U);
    counter.observeMany(&state, 1);
    for (std::size_t step = 1; step < design.length; ++step) {
      state = (2 * step < design.length ? first : second).draw(state, random.next());
      counter.observeMany(&state, 1);
    }
    counter.sequenceEnd();
  }
  const std::vector<GroupTally> groups = counter.finish();
  TransitionCounts pooled(2);
  for (const GroupTally& group : groups) {
    for (std::size_t from = 0; from < states; ++from) {
      for (std::size_t to = 0; to < states; ++to) {
        pooled.pairs[TransitionCounts::pairIndex(1, from, to)] += group.pairs[from * MAX_STATES + to];
      }
    }
  }
  CheckSettings settings;
  settings.seed = index + 1;
  settings.estimation.emptyRows = EmptyRows::ABSORBING;
  const HomogeneityTest test = testHomogeneity(groups, design.grouping, states,
                                               estimateProbabilities(pooled, states, settings.estimation), settings);
  return test.test.bootstrap.value ? test.test.bootstrap.value : test.test.chiSquare.value;
}

struct Rejections {
  std::size_t shown = 0;
  std::size_t rejected = 0;
};

Rejections rejectionsOf(const Design& design, std::size_t dataSets) {
  Rejections found;
  for (std::size_t index = 0; index < dataSets; ++index) {
    const std::optional<double> p = pValueOf(design, index);
    if (!p) continue;
    ++found.shown;
    if (*p <= 0.05) ++found.rejected;
  }
  return found;
}

void expectCalibrated(const Design& design) {
  const Rejections found = rejectionsOf(design, 200);
  ASSERT_GE(found.shown, 150U);
  std::size_t low = 0;
  while (binomialAtMost(low, found.shown, 0.02) <= MISS) ++low;
  std::size_t high = found.shown;
  while (high > 0 && 1.0 - binomialAtMost(high - 1, found.shown, 0.09) <= MISS) --high;
  EXPECT_GE(found.rejected, low) << "of " << found.shown;
  EXPECT_LE(found.rejected, high) << "of " << found.shown;
}

TEST(HomogeneityCalibration, TwoHalvesOfOneChainPlentiful) {
  expectCalibrated({CHAIN, CHAIN, 1, 2000, Grouping::WINDOWS, 2});
}

TEST(HomogeneityCalibration, SparseGroupsOfOneChainByTheBootstrap) {
  expectCalibrated({CHAIN, CHAIN, 6, 40, Grouping::BY, 0});
}

TEST(HomogeneityCalibration, AChainThatChangesHalfwayIsRejected) {
  const Rejections found = rejectionsOf({CHAIN, CHANGED, 1, 1000, Grouping::WINDOWS, 2}, 50);
  EXPECT_EQ(found.shown, 50U);
  EXPECT_GE(found.rejected, 48U);
}

// Two groups, one row each way: group a leaves state 1 to 1 and 2 ten times
// each, group b to 1 thirty times and to 2 ten times. G = 2 sum n ln(n / e)
// with e from the pooled row (40, 20 of 60): 2 [10 ln(10 / (20 * 40 / 60))
// + 10 ln(10 / (20 * 20 / 60)) + 30 ln(30 / (40 * 40 / 60)) + 10 ln(10 /
// (40 * 20 / 60))], on (2 - 1)(2 - 1) = 1 degree of freedom.
TEST(HomogeneityTest, TheStatisticOfATableWorkedByHand) {
  std::vector<GroupTally> groups{GroupTally("a"), GroupTally("b")};
  groups[0].pairs[0] = 10;
  groups[0].pairs[1] = 10;
  groups[1].pairs[0] = 30;
  groups[1].pairs[1] = 10;
  groups[1].pairs[MAX_STATES] = 5;  // state 2 is left in one group only: no degree of freedom
  const double expected = 2.0 * (10 * std::log(10 / (20 * 40 / 60.0)) + 10 * std::log(10 / (20 * 20 / 60.0)) +
                                 30 * std::log(30 / (40 * 40 / 60.0)) + 10 * std::log(10 / (40 * 20 / 60.0)));
  CheckSettings settings;
  settings.bootstrap = BootstrapMode::FIXED;
  const HomogeneityTest test = testHomogeneity(groups, Grouping::BY, 2, {0.5, 0.5, 1.0, 0.0}, settings);
  EXPECT_NEAR(test.test.ratio.statistic, expected, 1e-12);
  EXPECT_EQ(test.test.ratio.degreesOfFreedom, 1);
  EXPECT_EQ(test.transitions, (std::vector<std::uint64_t>{20, 45}));
  ASSERT_TRUE(test.test.chiSquare.value.has_value());
  EXPECT_NEAR(*test.test.chiSquare.value, std::erfc(std::sqrt(expected / 2.0)), 1e-12);
  ASSERT_EQ(test.rowsThatDiffer.size(), 1U);
  EXPECT_EQ(test.rowsThatDiffer[0].state, 0U);
  EXPECT_EQ(test.rowsThatDiffer[0].mostIn, 0U);
}

TEST(HomogeneityTest, OneGroupCannotBeTested) {
  std::vector<GroupTally> groups{GroupTally("a"), GroupTally("b")};
  groups[0].pairs[1] = 10;
  groups[0].pairs[MAX_STATES] = 10;
  const HomogeneityTest test = testHomogeneity(groups, Grouping::BY, 2, {0.0, 1.0, 1.0, 0.0}, CheckSettings());
  EXPECT_FALSE(test.test.testable());
  EXPECT_EQ(test.test.untestable, "fewer than two groups have a transition");
  EXPECT_FALSE(test.rejected.has_value());
}

}  // namespace
}  // namespace lagfit
