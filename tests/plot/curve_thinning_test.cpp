// Thinning keeps every turn of a curve and leaves out exactly the points on
// the straight line between their neighbours.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plot/curve_thinning.h"

namespace {

struct ThinningCase {
  std::vector<std::int32_t> values;
  std::vector<std::size_t> kept;
};

TEST(CurveThinning, KeepsTheTurnsAndTheEnds) {
  const std::vector<ThinningCase> cases = {
      {{}, {}},
      {{5}, {0}},
      {{5, 5}, {0, 1}},
      {{10000, 10000, 10000, 10000}, {0, 3}},    // flat
      {{0, 10, 20, 30, 40}, {0, 4}},             // one slope
      {{0, 10, 20, 25, 30}, {0, 2, 4}},          // the slope changes at 2
      {{8600, 7000, 8600, 7000}, {0, 1, 2, 3}},  // every point a turn
      {{3, 3, 3, 4, 4, 4}, {0, 2, 3, 5}},        // a step keeps both corners
      {{0, 1, 2, 2, 2, 3, 4}, {0, 2, 4, 6}},
      {{10000, 9000, 8100, 7290, 6561}, {0, 1, 2, 3, 4}}  // a curve that bends all along
  };
  std::vector<std::size_t> kept;
  for (const auto& thinning : cases) {
    lagplot::keptPoints(thinning.values, kept);
    EXPECT_EQ(kept, thinning.kept) << "values of size " << thinning.values.size();
  }
}

// Every point that is left out lies exactly on the segment between the kept
// points around it.
TEST(CurveThinning, LeavesOutOnlyPointsOnTheSegments) {
  std::vector<std::int32_t> values;
  std::uint32_t state = 12345;
  for (int k = 0; k < 2000; ++k) {
    state = state * 1103515245U + 12345U;
    values.push_back(static_cast<std::int32_t>(state >> 29U) * (k % 7 == 0 ? 1 : 0));  // runs and jumps
  }
  std::vector<std::size_t> kept;
  lagplot::keptPoints(values, kept);
  ASSERT_GE(kept.size(), 2U);
  for (std::size_t s = 0; s + 1 < kept.size(); ++s) {
    const auto a = static_cast<std::int64_t>(kept[s]);
    const auto b = static_cast<std::int64_t>(kept[s + 1]);
    for (auto k = a + 1; k < b; ++k) {
      const std::int64_t along = (values[static_cast<std::size_t>(k)] - values[static_cast<std::size_t>(a)]) * (b - a);
      EXPECT_EQ(along, (values[static_cast<std::size_t>(b)] - values[static_cast<std::size_t>(a)]) * (k - a)) << k;
    }
  }
}

}  // namespace
