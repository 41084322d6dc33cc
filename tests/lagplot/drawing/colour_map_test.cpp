// The colours of the heat maps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "lagplot/drawing/colour_map.h"

namespace {

// Lightness alone orders the colours: none is darker than the one before,
// and the map spans most of the range from dark to light.
TEST(ColourMap, GrowsLighterAllTheWay) {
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
  EXPECT_EQ(lagplot::colourAt(-1), lagplot::colourAt(0));
  EXPECT_EQ(lagplot::colourAt(lagplot::COLOUR_COUNT), lagplot::colourAt(lagplot::COLOUR_COUNT - 1));
}

}  // namespace
