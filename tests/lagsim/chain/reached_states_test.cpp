// The states a sequence can stand on: those reached from the states its
// start allows, and no others.
#include "lagsim/chain/reached_states.h"

#include <gtest/gtest.h>

#include <vector>

namespace lagsim {
namespace {

TEST(ReachedStates, FromTheStartsSupport) {
  // 1 and 4 absorbing, 2 and 3 between them.
  const lagcheck::SquareMatrix gambler{4, {1, 0, 0, 0, 0.5, 0, 0.5, 0, 0, 0.5, 0, 0.5, 0, 0, 0, 1}};
  EXPECT_EQ(reachedStates(gambler, {0, 1, 0, 0}), (std::vector<std::uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(reachedStates(gambler, {0, 0, 0, 1}), (std::vector<std::uint8_t>{3}));
  EXPECT_EQ(reachedStates(gambler, {0.5, 0, 0, 0.5}), (std::vector<std::uint8_t>{0, 3}));
  // 3 leads into 1 -> 2 -> 2 but is never reached from 1.
  const lagcheck::SquareMatrix funnel{3, {0, 1, 0, 0, 1, 0, 1, 0, 0}};
  EXPECT_EQ(reachedStates(funnel, {1, 0, 0}), (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(reachedStates(funnel, {0, 0, 1}), (std::vector<std::uint8_t>{0, 1, 2}));
}

}  // namespace
}  // namespace lagsim
