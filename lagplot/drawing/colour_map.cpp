// The colour table itself; lagplot/drawing/tools/make_colour_map.py computes it and
// explains its construction.
#include "lagplot/drawing/colour_map.h"

#include <cstddef>

namespace lagplot {
namespace {

constexpr std::array<std::string_view, COLOUR_COUNT> COLOURS = {
#include "lagplot/drawing/colour_map_table.inc"
};

}  // namespace

std::string_view colourAt(int index) {
  if (index < 0) index = 0;
  if (index >= COLOUR_COUNT) index = COLOUR_COUNT - 1;
  return COLOURS[static_cast<std::size_t>(index)];
}

}  // namespace lagplot
