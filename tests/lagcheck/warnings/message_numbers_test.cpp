// The texts of numbers in the messages: a sum with the digits that show its
// distance from 1, and values to a count of significant digits.
#include "lagcheck/warnings/message_numbers.h"
#include "lagcheck/warnings/message_numbers_testing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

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

// The doubles nearest 1e-6 and 1e-16 lie below those powers of ten, those
// nearest 1e-4 and 0.1 above them; the exponent is that of the exact value.
TEST(NumberText, DecimalExponentsOfTheExactValue) {
  const std::pair<double, int> cases[] = {
      {1e-6, -7},
      {std::nextafter(1e-6, 1.0), -6},
      {1e-16, -17},
      {1e-4, -4},
      {std::nextafter(1e-4, 0.0), -5},
      {0.1, -1},
      {1.0, 0},
      {std::nextafter(1.0, 0.0), -1},
      {9.5, 0},
      {10.0, 1},
      {1e22, 22},
      {std::nextafter(1e22, 0.0), 21},
      {-250.0, 2},
      {0x1p-1074, -324},
      {1.7976931348623157e308, 308},
  };
  for (const auto& [value, exponent] : cases) EXPECT_EQ(lagcheck::decimalExponent(value), exponent) << value;
}

TEST(NumberText, RoundedUpToSignificantDigits) {
  const std::tuple<double, int, const char*> cases[] =
      {
          {1.9999999999999998e-6, 2, "2e-06"},
          {0.0123, 2, "0.013"},
          {0.013, 2, "0.013"},  // 0.01299999999999999940...
          {0.0099600000000000001, 2, "0.01"},
          {9.96e-3, 1, "0.01"},
          {0.5, 2, "0.5"},
          {1.5e-7, 2, "1.5e-07"},
          {std::nextafter(1.5e-7, 1.0), 2, "1.6e-07"},
          {0.00999, 2, "0.01"},
          {123.0, 2, "1.3e+02"},
      };
  for (const auto& [value, digits, text] : cases) EXPECT_EQ(lagcheck::roundedUpText(value, digits), text) << value;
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
