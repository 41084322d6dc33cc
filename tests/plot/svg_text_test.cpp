// Numbers of the drawings, the ticks of their scales, and the colour map.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/colour_map.h"
#include "plot/svg_text.h"
#include "plot/table.h"

namespace {

// Zeros are dropped only behind the point: 99.9996 carries to 100 and keeps both of its zeros. A
// value that rounds to zero loses its sign, so -0.0004 gives 0, and 1e-6 is written without an
// exponent.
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

// Values are integers counting ten-thousandths, so 8600 is shown as 0.8600. The missing value has
// no number and shows as seven asterisks.
TEST(SvgText, ValuesAreShownAsPlainDecimals) {
  EXPECT_EQ(lagplot::valueText(8600), "0.8600");
  EXPECT_EQ(lagplot::valueText(10000), "1.0000");
  EXPECT_EQ(lagplot::valueText(-2500), "-0.2500");
  EXPECT_EQ(lagplot::valueText(-33750), "-3.3750");
  EXPECT_EQ(lagplot::valueText(999999), "99.9999");
  EXPECT_EQ(lagplot::valueText(0), "0.0000");
  EXPECT_EQ(lagplot::valueText(lagplot::MISSING_VALUE), "*******");
}

// The expected steps are 1, 2 or 5 times a power of ten and not below the range divided by the
// count: 10000 / 4 is 2500, which goes up to 5000, and 1 / 5 goes up to 1. Ticks are the multiples
// of the step with both ends included, so -7 to -1 by 5 holds just -5.
TEST(SvgText, TicksAreRoundStepsInsideTheRange) {
  EXPECT_EQ(lagplot::tickStep(10000, 4), 5000);
  EXPECT_EQ(lagplot::tickStep(50, 5), 10);
  EXPECT_EQ(lagplot::tickStep(1000, 5), 200);
  EXPECT_EQ(lagplot::tickStep(1, 5), 1);
  EXPECT_EQ(lagplot::tickStep(3, 5), 1);
  EXPECT_EQ(lagplot::ticksBetween(0, 10000, 5000), (std::vector<std::int64_t>{0, 5000, 10000}));
  EXPECT_EQ(lagplot::ticksBetween(-5000, 5000, 5000), (std::vector<std::int64_t>{-5000, 0, 5000}));
  EXPECT_EQ(lagplot::ticksBetween(3, 17, 5), (std::vector<std::int64_t>{5, 10, 15}));
  EXPECT_EQ(lagplot::ticksBetween(-7, -1, 5), (std::vector<std::int64_t>{-5}));
}

// Lightness alone orders the colours: none is darker than the one before,
// and the map spans most of the range from dark to light.
TEST(ColourMap, GrowsLighterAllTheWay) {
  // Relative luminance, 0 for black and 1 for white: the hex pairs at offsets 1, 3 and 5 are red,
  // green and blue, and each is taken back from the sRGB curve to linear light before it is
  // weighted.
  const auto luminance = [](std::string_view colour) {
    const auto linear = [&](std::size_t at) {
      const double c = std::stoi(std::string(colour.substr(at, 2)), nullptr, 16) / 255.0;
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(1) + 0.7152 * linear(3) + 0.0722 * linear(5);
  };
  for (int index = 1; index < lagplot::COLOUR_COUNT; ++index) {
    EXPECT_GE(luminance(lagplot::colourAt(index)), luminance(lagplot::colourAt(index - 1))) << index;
  }
  EXPECT_LT(luminance(lagplot::colourAt(0)), 0.05);
  EXPECT_GT(luminance(lagplot::colourAt(lagplot::COLOUR_COUNT - 1)), 0.75);
  // An index outside the map takes the colour at the nearer end.
  EXPECT_EQ(lagplot::colourAt(-1), lagplot::colourAt(0));
  EXPECT_EQ(lagplot::colourAt(lagplot::COLOUR_COUNT), lagplot::colourAt(lagplot::COLOUR_COUNT - 1));
}

}  // namespace
