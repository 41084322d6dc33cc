// The generator's streams: the first number of a stream is pinned to the
// documented seeding (worked out apart from this code), for lagfit's
// simulations and lagsim's blocks alike.
#include "numeric/random_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RandomNumbers, SimulationRDrawsFromTheStreamAtTheSeedPlusRPlusOneTimesTheGoldenGamma) {
  EXPECT_EQ(numeric::RandomNumbers(1, 0).next(), 0xf9d20113ec80c6d5U);
  EXPECT_EQ(numeric::RandomNumbers(1, 1).next(), 0x8253bcf0deab787cU);
  // The independence test's simulation 0 of seed 7.
  EXPECT_EQ(numeric::RandomNumbers(7, std::uint64_t{1} << 32U).next(), 0x666968793e1ad267U);
}

}  // namespace
