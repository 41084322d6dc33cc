// The default tolerance of a row from the decimals its entries are written
// with: the decimals of each text, and N × 0.5 × 10^-d for the row.
#include "lagcheck/analysis/written_precision.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lagcheck/analysis/stochasticity.h"
#include "tests/lagcheck/support/checked_file.h"

namespace {

using lagcheck::writtenDecimals;
using std::nullopt;

TEST(WrittenPrecision, DecimalsOfAText) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0.5", 1},    {".25", 2},          {"0.083333", 6}, {"1.000000", 6},   {"-0.5", 1},
      {"+.5", 1},    {"2.5e-3", 4},       {"2.5E-3", 4},   {"25-1", 1},       {"1.5D-3", 4},
      {"5e-1", 1},   {"1.5e+1", nullopt}, {"0", nullopt},  {"1", nullopt},    {"1.", nullopt},
      {"", nullopt}, {"abc", nullopt},    {"1e-400", 20},  {"0.5x", nullopt},
  };
  for (const auto& [text, decimals] : cases) EXPECT_EQ(writtenDecimals(text), decimals) << text;
}

TEST(WrittenPrecision, EachRowsToleranceFollowsItsMostPreciseEntry) {
  const auto reading = lagcheck::testing::checkBytes(
                           "3 1\n"
                           ".5 .25 .25\n"                      // 2 decimals: 3 x 0.5e-2
                           "0.333333 0.333333 0.333334\n"      // 6 decimals: 3 x 0.5e-6
                           "0.3333333 0.3333333 0.3333334\n")  // 7 decimals: below the least
                           .reading;
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(reading),
            (std::vector<double>{0.015, 1.5e-6, lagcheck::DEFAULT_TOLERANCE}));
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(lagcheck::testing::checkBytes("2 1\n1 0\n0 1\n").reading),
            std::vector<double>(2, lagcheck::DEFAULT_TOLERANCE));
  // Twelve states with 6 decimals: 12 × 0.5 × 10^-6.
  std::string twelve = "12 1\n";
  for (int row = 0; row < 12; ++row) twelve += "0.083333 " + std::string("11*0.083333\n");
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(lagcheck::testing::checkBytes(twelve).reading),
            std::vector<double>(12, 6e-6));
}

}  // namespace
