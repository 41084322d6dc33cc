// Thinning keeps the ends and every turn of a curve, and leaves out only
// points within half a unit of the segment drawn past them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "lagplot/drawing/curve_thinning.h"

namespace {

struct ThinningCase {
  std::vector<std::int32_t> values;
  std::vector<std::size_t> kept;
};

TEST(CurveThinning, KeepsWhatTheDrawingNeeds) {
  const std::vector<ThinningCase> cases = {
      {{}, {}},
      {{5}, {0}},
      {{5, 5}, {0, 1}},
      {{10000, 10000, 10000, 10000}, {0, 3}},               // flat
      {{0, 10, 20, 30, 40}, {0, 4}},                        // one slope
      {{0, 10, 20, 25, 30}, {0, 2, 4}},                     // the slope changes at 2
      {{8600, 7000, 8600, 7000}, {0, 1, 2, 3}},             // every point a turn
      {{3, 3, 3, 4, 4, 4, 5, 5, 5}, {0, 8}},                // steps of one unit: a line at the table's resolution
      {{0, 0, 0, 3, 3, 3}, {0, 2, 3, 5}},                   // a step of three units keeps its corners
      {{5, 5, 6, 5, 5}, {0, 2, 4}},                         // a spike of one unit is a turn
      {{10000, 9000, 8100, 7290, 6561}, {0, 1, 2, 3, 4}}};  // a curve that bends all along
  lagplot::CurveThinner thinner;
  for (const auto& thinning : cases) {
    EXPECT_EQ(thinner.keptPoints(thinning.values), thinning.kept) << "values of size " << thinning.values.size();
  }
}

// Random walks with runs, slow drifts and jumps: every point left out is
// within half a unit of the segment between the kept points around it, and
// no turn is left out.
TEST(CurveThinning, LeavesOutOnlyPointsOnTheSegmentsAndNoTurns) {
  std::mt19937 generator(12345);
  std::uniform_int_distribution<int> step(-3, 3);
  lagplot::CurveThinner thinner;
  for (int walk = 0; walk < 200; ++walk) {
    std::vector<std::int32_t> values{5000};
    for (int k = 1; k < 1000; ++k) {
      const int move = step(generator);
      values.push_back(values.back() + (walk % 2 == 0 ? move / 3 : move * (k % 50 == 0 ? 100 : 1)));
    }
    const auto& kept = thinner.keptPoints(values);
    ASSERT_EQ(kept.front(), 0U);
    ASSERT_EQ(kept.back(), values.size() - 1);
    for (std::size_t s = 0; s + 1 < kept.size(); ++s) {
      const auto a = kept[s];
      const auto b = kept[s + 1];
      ASSERT_LT(a, b);
      for (auto k = a + 1; k < b; ++k) {
        const bool turn = (values[k] > values[k - 1] && values[k] > values[k + 1]) ||
                          (values[k] < values[k - 1] && values[k] < values[k + 1]);
        EXPECT_FALSE(turn) << "walk " << walk << ", turn at " << k << " left out";
        const double onSegment = values[a] + static_cast<double>(values[b] - values[a]) * static_cast<double>(k - a) /
                                                 static_cast<double>(b - a);
        EXPECT_LE(std::abs(onSegment - values[k]), 0.5 + 1e-9) << "walk " << walk << ", point " << k;
      }
    }
  }
}

}  // namespace
