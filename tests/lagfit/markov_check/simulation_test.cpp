// The simulations' draws and counts (the generator's streams are pinned in
// tests/numeric): the guide gives the plain rule's state wherever X's top
// half decides it, and says where it does not; the steps take the halves of
// the generator's outputs in the documented order, with the documented
// fallback; and a simulated data set's counts are those of the same draws
// made and counted plainly, in every way the counter has of counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "lagfit/markov_check/chain_steps.h"
#include "lagfit/markov_check/simulation.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"
#include "plain_simulation.h"

namespace lagfit {
namespace {

std::vector<double> randomChain(std::size_t states, std::uint64_t seed, double zeroShare) {
  numeric::RandomNumbers random(seed, 0);
  std::vector<double> matrix(states * states);
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      const double weight = random.uniform() < zeroShare ? 0.0 : random.uniform();
      matrix[from * states + to] = weight;
      sum += weight;
    }
    if (sum == 0.0) {
      matrix[from * states + from] = sum = 1.0;
    }
    for (std::size_t to = 0; to < states; ++to) matrix[from * states + to] /= sum;
  }
  return matrix;
}

template <unsigned STATE_BITS>
void expectTheGuideFollowsThePlainRule(const std::vector<double>& matrix, std::size_t states) {
  constexpr unsigned SLOT_BITS = slotBitsFor(STATE_BITS);
  ASSERT_EQ(stateBitsFor(states), STATE_BITS);
  const TransitionSampler sampler(matrix, states);
  numeric::RandomNumbers random(3, 0);
  std::vector<std::uint32_t> highs;
  highs.reserve(4000 + 2 * (std::size_t{1} << SLOT_BITS) + 3 * states * states);
  for (int draw = 0; draw < 4000; ++draw) highs.push_back(static_cast<std::uint32_t>(random.next() >> 32U));
  // Every slot's first and last top half, and the top halves of the bounds
  // and their neighbours, where the comparisons decide.
  for (std::uint64_t slot = 0; slot < (std::uint64_t{1} << SLOT_BITS); ++slot) {
    highs.push_back(static_cast<std::uint32_t>(slot << (32U - SLOT_BITS)));
    highs.push_back(static_cast<std::uint32_t>(((slot + 1) << (32U - SLOT_BITS)) - 1U));
  }
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      sum += matrix[from * states + to];
      if (sum >= 1.0) break;
      const auto high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum * 0x1p64) >> 32U);
      for (const std::uint32_t near : {high - 1U, high, high + 1U}) highs.push_back(near);
    }
  }
  std::size_t undecided = 0;
  for (std::size_t from = 0; from < states; ++from) {
    const auto state = static_cast<StateId>(from);
    const TransitionSampler::Entry* const row = sampler.rowOf(state);
    ASSERT_EQ(TransitionSampler::stateAt<STATE_BITS>(row), state);
    for (const std::uint32_t high : highs) {
      const std::uint64_t lowest = std::uint64_t{high} << 32U;
      const TransitionSampler::Entry* const next = sampler.next<SLOT_BITS>(row, high);
      ASSERT_EQ(next == nullptr, !decidedByHigh(sampler, state, high)) << from << " " << high;
      if (next == nullptr) {
        ++undecided;
        for (const std::uint64_t low : {std::uint64_t{0}, std::uint64_t{0x80000000U}, std::uint64_t{UINT32_MAX}}) {
          const TransitionSampler::Entry* const resolved = sampler.nextByAll(row, lowest | low);
          ASSERT_EQ(sampler.stateOf(resolved), sampler.draw(state, lowest | low));
        }
        continue;
      }
      const StateId to = sampler.stateOf(next);
      ASSERT_EQ(to, sampler.draw(state, lowest));
      ASSERT_GT(matrix[from * states + to], 0.0);
    }
  }
  EXPECT_GT(undecided, 0U);
}

TEST(TransitionSampler, TheGuideGivesThePlainRulesStateWhereTheTopHalfDecidesIt) {
  expectTheGuideFollowsThePlainRule<1>({0.3, 0.7, 1.0, 0.0}, 2);
  expectTheGuideFollowsThePlainRule<2>({0.25, 0.0, 0.75, 0.0, 1.0, 0.0, 0.1, 0.2, 0.7}, 3);
  expectTheGuideFollowsThePlainRule<4>(randomChain(10, 1, 0.3), 10);
  expectTheGuideFollowsThePlainRule<5>(randomChain(17, 2, 0.5), 17);
  expectTheGuideFollowsThePlainRule<7>(randomChain(80, 3, 0.2), 80);
}

TEST(TransitionSampler, ABoundsTopHalfLeavesTheStateToTheLowHalf) {
  // 0.3 times 2^64 is 0x4CCCCCCCCCCCCCCD rounded down to the double's grid.
  const TransitionSampler sampler({0.3, 0.7, 0.5, 0.5}, 2);
  const auto bound = static_cast<std::uint64_t>(0.3 * 0x1p64);
  const auto high = static_cast<std::uint32_t>(bound >> 32U);
  const TransitionSampler::Entry* const row = sampler.rowOf(0);
  EXPECT_EQ(sampler.next<slotBitsFor(1)>(row, high), nullptr);
  EXPECT_EQ(sampler.stateOf(sampler.nextByAll(row, bound - 1)), 0);
  EXPECT_EQ(sampler.stateOf(sampler.nextByAll(row, bound)), 1);
  EXPECT_EQ(sampler.stateOf(sampler.next<slotBitsFor(1)>(row, high - 1)), 0);
  EXPECT_EQ(sampler.stateOf(sampler.next<slotBitsFor(1)>(row, high + 1)), 1);
  // Each row's address holds its state for every number of states.
  for (const std::size_t states : {1U, 2U, 3U, 16U, 17U, 33U, 80U}) {
    const TransitionSampler many(std::vector<double>(states * states, 1.0 / static_cast<double>(states)), states);
    for (std::size_t state = 0; state < states; ++state) {
      EXPECT_EQ(many.stateOf(many.rowOf(static_cast<StateId>(state))), state);
    }
  }
}

TEST(TransitionSampler, DrawsFollowTheRow) {
  const std::vector<double> matrix{0.5, 0.3, 0.15, 0.05};
  const TransitionSampler sampler(
      {0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05, 0.5, 0.3, 0.15, 0.05}, 4);
  numeric::RandomNumbers random(5, 0);
  constexpr int DRAWS = 400000;
  std::vector<int> seen(4, 0);
  for (int draw = 0; draw < DRAWS; ++draw) ++seen[sampler.draw(0, random.next())];
  for (std::size_t to = 0; to < 4; ++to) {
    const double expected = matrix[to] * DRAWS;
    EXPECT_NEAR(seen[to], expected, 5.0 * std::sqrt(expected)) << to;
  }
}

// Outputs written out in advance, and how many were taken.
class ScriptedNumbers {
 public:
  explicit ScriptedNumbers(std::deque<std::uint64_t> outputs) : outputs_(std::move(outputs)) {}
  std::uint64_t next() {
    const std::uint64_t output = outputs_.front();
    outputs_.pop_front();
    return output;
  }
  std::size_t left() const { return outputs_.size(); }

 private:
  std::deque<std::uint64_t> outputs_;
};

TEST(ChainSteps, EachOutputServesTwoStepsHighHalfFirstAndAnUndecidedHalfTakesTheNextOutputsHighHalf) {
  // Both rows draw state 1 for X at or above the bound of 0.3: a half above
  // the bound's top half gives 1, below it 0, and at it the next output's
  // high half decides against the bound's low half.
  const TransitionSampler sampler({0.3, 0.7, 0.3, 0.7}, 2);
  const auto bound = static_cast<std::uint64_t>(0.3 * 0x1p64);
  const auto at = static_cast<std::uint64_t>(bound >> 32U);
  const std::uint64_t below = bound & UINT32_MAX;
  const std::uint64_t one = at + 1;
  const std::uint64_t zero = at - 1;
  ChainSteps<1, ScriptedNumbers> steps(sampler, ScriptedNumbers({
                                                    (one << 32U) | zero,
                                                    (zero << 32U) | at,
                                                    ((below - 1) << 32U) | UINT32_MAX,  // its high half decides: 0
                                                    (at << 32U) | one,
                                                    (below << 32U) | zero,  // its high half decides: 1
                                                    (zero << 32U) | one,
                                                }));
  std::vector<StateId> states;
  const auto take = [&states](int carried, StateId state) {
    states.push_back(state);
    return carried + 1;
  };
  steps.startAt(0);
  EXPECT_EQ(steps.run(3, 0, take), 3);  // leaves the low half of the second output
  EXPECT_EQ(steps(), 0);                // at, then the third output: below - 1
  steps.startAt(1);
  EXPECT_EQ(steps.run(3, 0, take), 3);  // at, then the fifth output: below; then one, zero
  EXPECT_EQ(steps.run(1, 0, take), 1);
  EXPECT_EQ(states, (std::vector<StateId>{1, 0, 0, 1, 1, 0, 1}));
  EXPECT_EQ(steps.random().left(), 0U);
}

void expectCountedAsPlainly(std::size_t states, std::size_t window, BeyondTable beyond, std::uint64_t spreadEvery) {
  const std::vector<double> matrix = randomChain(states, states + window, 0.2);
  const TransitionSampler sampler(matrix, states);
  StretchLengths stretches;
  for (const std::uint64_t length : {2U, 3U, 4U, 7U, 40U, 1001U, 3000U}) {
    stretches[{static_cast<StateId>(length % states), length}] = 1 + length % 3;
  }
  SimulationCounter counter(states, window, spreadEvery);
  ASSERT_EQ(counter.beyondTable(), beyond) << states << " states, window " << window;
  const TransitionCounts plain = plainlySimulated(stretches, sampler, 9, 0, window);
  for (int time = 0; time < 2; ++time) {  // the second time after a reset
    counter.reset();
    numeric::RandomNumbers random(9, 0);
    simulateStretches(stretches, sampler, random, counter);
    const TransitionCounts& counts = counter.settle();
    for (std::size_t from = 0; from < states; ++from) {
      for (std::size_t to = 0; to < states; ++to) {
        for (std::size_t k = 1; k <= window; ++k) {
          ASSERT_EQ(counts.pair(k, from, to), plain.pair(k, from, to)) << k << " " << from << " " << to;
        }
        for (std::size_t middle = 0; middle < states; ++middle) {
          ASSERT_EQ(counts.triple(from, middle, to), plain.triple(from, middle, to)) << from << middle << to;
        }
      }
    }
  }
}

TEST(SimulationCounter, CountsEachWayAsThePlainCount) {
  struct Case {
    std::size_t states;
    std::size_t window;
    BeyondTable beyond;
  };
  for (const Case& c :
       {Case{2, 2, BeyondTable::NONE}, Case{3, 3, BeyondTable::NONE}, Case{2, 12, BeyondTable::ONE_LAG},
        Case{10, 3, BeyondTable::ONE_LAG}, Case{17, 3, BeyondTable::ONE_LAG}, Case{80, 2, BeyondTable::NONE},
        Case{10, 6, BeyondTable::FROM_CODE}, Case{80, 8, BeyondTable::FROM_CODE}, Case{80, 9, BeyondTable::FROM_RING},
        Case{16, 20, BeyondTable::FROM_RING}}) {
    expectCountedAsPlainly(c.states, c.window, c.beyond, UINT32_MAX);
  }
}

TEST(SimulationCounter, ARunOfThreeCountedMoreThanTwoToTheSixteenTimesKeepsItsCount) {
  // Seventeen states, whose runs of three are counted in 16 bits with
  // their wraps: state 0 is never left.
  std::vector<double> matrix = randomChain(17, 5, 0.2);
  std::fill_n(matrix.begin(), 17, 0.0);
  matrix[0] = 1.0;
  const TransitionSampler sampler(matrix, 17);
  StretchLengths stretches;
  stretches[{0, 70000}] = 1;
  stretches[{1, 500}] = 2;
  SimulationCounter counter(17, 3);
  numeric::RandomNumbers random(4, 0);
  simulateStretches(stretches, sampler, random, counter);
  const TransitionCounts& counts = counter.settle();
  const TransitionCounts plain = plainlySimulated(stretches, sampler, 4, 0, 3);
  EXPECT_GE(counts.triple(0, 0, 0), 69998U);
  for (std::size_t first = 0; first < 17; ++first) {
    for (std::size_t middle = 0; middle < 17; ++middle) {
      for (std::size_t last = 0; last < 17; ++last) {
        ASSERT_EQ(counts.triple(first, middle, last), plain.triple(first, middle, last));
      }
    }
    for (std::size_t to = 0; to < 17; ++to) ASSERT_EQ(counts.pair(1, first, to), plain.pair(1, first, to));
  }
}

TEST(SimulationCounter, SpreadsItsTablesBeforeTheyCouldWrap) {
  // Spread every few counts, as every 2^32 - 1 at full size.
  expectCountedAsPlainly(3, 3, BeyondTable::NONE, 5);
  expectCountedAsPlainly(10, 5, BeyondTable::FROM_CODE, 7);
  expectCountedAsPlainly(40, 3, BeyondTable::ONE_LAG, 300);
}

}  // namespace
}  // namespace lagfit
