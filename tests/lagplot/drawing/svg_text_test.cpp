// Numbers of the drawings and the ticks of their scales.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lagplot/drawing/svg_text.h"

namespace {

// Compares the text of appendNumber and the steps and ticks of tickStep and ticksBetween with
// known results. Each number starts from an empty string because appendNumber adds to its
// argument. Rounding may carry, as 99.9996 at 3 decimals gives 100, and a negative that rounds to
// zero loses its sign.
TEST(SvgText, WritesNumbersRoundedWithoutTrailingZeros) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0, 3, "0"},         {12.5, 3, "12.5"},         {-0.0004, 3, "0"},
               {-0.25, 2, "-0.25"}, {118.04166, 3, "118.042"}, {99.9996, 3, "100"},
               {3.14159, 0, "3"},   {1e-6, 6, "0.000001"}};
  for (const auto& number : cases) {
    std::string out;
    lagplot::appendNumber(out, number.value, number.decimals);
    EXPECT_EQ(out, number.text) << number.value;
  }
}

TEST(SvgText, TicksAreRoundStepsInsideTheRange) {
  EXPECT_EQ(lagplot::tickStep(10000, 4), 5000);
  EXPECT_EQ(lagplot::tickStep(50, 5), 10);
  // 1000 over 5 is 200, already round; 10000 over 4 is 2500, which goes up to 5000.
  EXPECT_EQ(lagplot::tickStep(1000, 5), 200);
  EXPECT_EQ(lagplot::tickStep(1, 5), 1);
  EXPECT_EQ(lagplot::tickStep(3, 5), 1);
  EXPECT_EQ(lagplot::ticksBetween(0, 10000, 5000), (std::vector<std::int64_t>{0, 5000, 10000}));
  EXPECT_EQ(lagplot::ticksBetween(-5000, 5000, 5000), (std::vector<std::int64_t>{-5000, 0, 5000}));
  EXPECT_EQ(lagplot::ticksBetween(3, 17, 5), (std::vector<std::int64_t>{5, 10, 15}));
  // The first tick is the first multiple not below the start: -5 for -7.
  EXPECT_EQ(lagplot::ticksBetween(-7, -1, 5), (std::vector<std::int64_t>{-5}));
}

}  // namespace
