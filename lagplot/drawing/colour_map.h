// The sequential colour map of the heat maps: 256 colours from a dark violet
// through blue, teal and green to a light yellow, in equal steps of CIELAB
// distance and with lightness rising all the way.
#pragma once

#include <array>
#include <string_view>

namespace lagplot {

constexpr int COLOUR_COUNT = 256;

// The colour of a position from 0 (lowest) to COLOUR_COUNT - 1, as "#rrggbb".
std::string_view colourAt(int index);

}  // namespace lagplot
