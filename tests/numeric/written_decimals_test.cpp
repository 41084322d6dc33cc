// The decimals a number is written with, and the tolerance of a sum of
// numbers of those decimals: N × 0.5 × 10^-d as the double nearest it, and
// never below the least.
#include "numeric/written_decimals.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using numeric::writtenDecimals;
using std::nullopt;

TEST(WrittenDecimals, DecimalsOfAText) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"0.5", 1},    {".25", 2},          {"0.083333", 6}, {"1.000000", 6},   {"-0.5", 1},
      {"+.5", 1},    {"2.5e-3", 4},       {"2.5E-3", 4},   {"25-1", 1},       {"1.5D-3", 4},
      {"5e-1", 1},   {"1.5e+1", nullopt}, {"0", nullopt},  {"1", nullopt},    {"1.", nullopt},
      {"", nullopt}, {"abc", nullopt},    {"1e-400", 20},  {"0.5x", nullopt},
  };
  for (const auto& [text, decimals] : cases) EXPECT_EQ(writtenDecimals(text), decimals) << text;
}

TEST(WrittenDecimals, ToleranceOfASum) {
  EXPECT_EQ(numeric::sumTolerance(3, 2), 0.015);
  EXPECT_EQ(numeric::sumTolerance(3, 6), 1.5e-6);
  EXPECT_EQ(numeric::sumTolerance(12, 6), 6e-6);
  EXPECT_EQ(numeric::sumTolerance(80, 5), 0.0004);
  EXPECT_EQ(numeric::sumTolerance(3, 7), numeric::LEAST_SUM_TOLERANCE);
  EXPECT_EQ(numeric::sumTolerance(2, nullopt), numeric::LEAST_SUM_TOLERANCE);
}

}  // namespace
