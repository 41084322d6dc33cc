// The texts of numbers in the messages: a sum with the digits that show its
// distance from 1, and values to a count of significant digits.
#include "lagcheck/warnings/message_numbers.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(NumberText, SumsShowTheirDistanceFromOne) {
  const std::pair<double, const char*> cases[] = {
      {.5 + .500002, "1.000002"},  // 1.0000019999999999
      {1 - 4e-6, "0.999996"},      // 0.9999959999999999
      {.5 + .3 + .3, "1.1"},
      {1.25, "1.25"},
      {60, "60"},
      {1, "1"},
      {1 + 0x1p-52, "1.0000000000000002"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {1e308, "1e+308"},
  };
  for (const auto& [sum, text] : cases) EXPECT_EQ(lagcheck::sumText(sum), text) << text;
}

TEST(NumberText, SignificantDigits) {
  EXPECT_EQ(lagcheck::significantText(0.16666666666666663, 6), "0.166667");
  EXPECT_EQ(lagcheck::significantText(0.4, 6), "0.4");
  EXPECT_EQ(lagcheck::significantText(0.0, 6), "0");
  EXPECT_EQ(lagcheck::significantText(100.45, 6), "100.45");
  EXPECT_EQ(lagcheck::significantText(1.0 / 3, 17), "0.33333333333333331");
  EXPECT_EQ(lagcheck::significantText(1.5e-7, 6), "1.5e-07");
}

}  // namespace
