// The simulations' random streams and draws: the first number of a stream
// is pinned to the documented seeding (worked out apart from this code),
// the guide tables give the plain rule's state for every slot, and the
// states drawn follow the row's probabilities.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lagfit/markov_check/random_numbers.h"
#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {
namespace {

TEST(RandomNumbers, SimulationRDrawsFromTheStreamAtTheSeedPlusRPlusOneTimesTheGoldenGamma) {
  EXPECT_EQ(RandomNumbers(1, 0).next(), 0xf9d20113ec80c6d5U);
  EXPECT_EQ(RandomNumbers(1, 1).next(), 0x8253bcf0deab787cU);
  // The independence test's simulation 0 of seed 7.
  EXPECT_EQ(RandomNumbers(7, std::uint64_t{1} << 32U).next(), 0x666968793e1ad267U);
}

TEST(TransitionSampler, TheGuideGivesThePlainRulesStateAndNeverAStateOfProbabilityZero) {
  const std::vector<double> matrix{0.25, 0.0, 0.75, 0.0, 1.0, 0.0, 0.1, 0.2, 0.7};
  const TransitionSampler sampler(matrix, 3);
  RandomNumbers random(3, 0);
  for (int draw = 0; draw < 100000; ++draw) {
    const std::uint64_t bits = random.next();
    for (StateId from = 0; from < 3; ++from) {
      const StateId to = sampler.draw(from, bits);
      ASSERT_EQ(sampler.stateAt(sampler.next(sampler.placeOf(from), bits)), to);
      ASSERT_GT(matrix[from * 3U + to], 0.0);
    }
  }
  // The ends of a share: bits just below 2^62 are state 1's, at it state 3's.
  EXPECT_EQ(sampler.draw(0, (std::uint64_t{1} << 62U) - 1), 0);
  EXPECT_EQ(sampler.draw(0, std::uint64_t{1} << 62U), 2);
  EXPECT_EQ(sampler.draw(0, UINT64_MAX), 2);
}

TEST(TransitionSampler, DrawsFollowTheRow) {
  const std::vector<double> matrix{0.5, 0.3, 0.15, 0.05};
  const TransitionSampler sampler(
      {0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05}, 4);
  RandomNumbers random(5, 0);
  constexpr int DRAWS = 400000;
  std::vector<int> seen(4, 0);
  for (int draw = 0; draw < DRAWS; ++draw) ++seen[sampler.draw(0, random.next())];
  for (std::size_t to = 0; to < 4; ++to) {
    const double expected = matrix[to] * DRAWS;
    EXPECT_NEAR(seen[to], expected, 5.0 * std::sqrt(expected)) << to;
  }
}

}  // namespace
}  // namespace lagfit
