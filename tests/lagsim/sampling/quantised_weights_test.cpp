// The rows' chances as whole weights of 2^-63: worked values (from the rule
// of quantised_weights.h in exact fractions), and what holds for every row.
#include "lagsim/sampling/quantised_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace lagsim {
namespace {

struct WorkedRow {
  std::vector<double> chances;
  std::vector<std::uint64_t> weights;
};

TEST(QuantisedWeights, WorkedRows) {
  const std::vector<WorkedRow> rows{
      {{1.0}, {TOTAL_WEIGHT}},
      {{0.5, 0.25, 0.25}, {TOTAL_WEIGHT / 2, TOTAL_WEIGHT / 4, TOTAL_WEIGHT / 4}},
      // 0.6 and 0.4 sum to 1 exactly as doubles, and are whole numbers of 2^-63.
      {{0.0, 0.6, 0.0, 0.4}, {0, 5534023222112865280U, 0, 3689348814741910528U}},
      // 2^63 / 10 = ...657.6, / 5 = ...315.2, 7 / 10 = ...835.2: the spare unit
      // goes to the largest remainder.
      {{0.1, 0.2, 0.7}, {922337203685477658U, 1844674407370955315U, 6456360425798342835U}},
      // Equal remainders: the spare units go to the lower states.
      {{1.0 / 3, 1.0 / 3, 1.0 / 3}, {3074457345618258603U, 3074457345618258603U, 3074457345618258602U}},
      // A row that sums to 1.0000005 is drawn divided by its sum.
      {{0.5, 0.5000005}, {4611683712585531801U, 4611688324269244007U}},
      // A chance far below 2^-63 keeps one unit, taken from the largest.
      {{1.0, 1e-30}, {TOTAL_WEIGHT - 1, 1}},
      {{1e-300, 0.0, 1.0, 1e-300}, {1, 0, TOTAL_WEIGHT - 2, 1}},
  };
  for (const WorkedRow& row : rows) EXPECT_EQ(quantisedWeights(row.chances), row.weights) << row.chances.size();
}

// Rows of every size and spread, scaled far from 1: the weights sum to 2^63,
// keep the zeros and the positive entries, and stay within n * 2^-62 of the
// chance over the row's sum.
TEST(QuantisedWeights, SumToTheWholeAndFollowTheChances) {
  std::uint64_t seed = 7;
  auto next = [&seed] {
    seed = seed * 6364136223846793005U + 1442695040888963407U;
    return static_cast<double>(seed >> 11U) * 0x1.0p-53;
  };
  for (std::size_t size = 1; size <= 80; size += 7) {
    for (const double scale : {1.0, 1e-9, 3.5, 1e-200}) {
      std::vector<double> chances(size);
      for (double& chance : chances) {
        const double draw = next();
        chance = draw < 0.2 ? 0.0 : draw < 0.3 ? draw * 1e-25 : draw;
        chance *= scale;
      }
      chances[size / 2] = scale;
      const std::vector<std::uint64_t> weights = quantisedWeights(chances);
      ASSERT_EQ(std::accumulate(weights.begin(), weights.end(), std::uint64_t{0}), TOTAL_WEIGHT);
      double sum = 0.0;
      for (const double chance : chances) sum += chance;
      for (std::size_t j = 0; j < size; ++j) {
        EXPECT_EQ(weights[j] == 0, chances[j] == 0.0) << size << " " << j;
        const double share = static_cast<double>(weights[j]) * 0x1.0p-63;
        EXPECT_NEAR(share, chances[j] / sum, static_cast<double>(size) * 0x1.0p-62 + 1e-16) << size << " " << j;
      }
    }
  }
}

}  // namespace
}  // namespace lagsim
