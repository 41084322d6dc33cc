// The heat map's colours: each cell takes the entry of the colour map
// nearest to its place on the colour range, halves up, and a value outside
// the range takes the entry of its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lagplot/drawing/colour_map.h"
#include "lagplot/views/views.h"

namespace {

// The fill of each cell, in the order of the cells.
std::vector<std::string> cellFills(const std::string& svg) {
  std::vector<std::string> fills;
  const std::string before = "\" fill=\"";
  for (auto at = svg.find(before); at != std::string::npos; at = svg.find(before, at + 1)) {
    const auto end = svg.find('"', at + before.size());
    if (svg.compare(end, 9, "\"><title>") == 0)
      fills.push_back(svg.substr(at + before.size(), end - at - before.size()));
  }
  return fills;
}

TEST(HeatmapView, EachValueTakesTheNearestColourHalvesUp) {
  // On 0 to 1 a value v is entry 255 v of the map: 0.1 is entry 25.5 and
  // takes 26.
  const struct {
    std::int32_t units;
    int entry;
  } cases[] = {{0, 0},      {1, 0},      {19, 0},     {20, 1},      {980, 25},  {1000, 26},   {3000, 77},
               {5000, 128}, {9000, 230}, {9980, 254}, {10000, 255}, {-2500, 0}, {125000, 255}};
  lagplot::TransitionTable table;
  table.stateCount = 1;
  table.lagCount = 1;
  table.units.resize(1);
  std::vector<int> states = {1};
  for (const auto& known : cases) {
    table.units[0] = known.units;
    std::string svg;
    lagplot::drawHeatmap(table, states, 0, {lagplot::ColourRangeKind::UNIT, 0, lagplot::UNITS_PER_ONE}, {}, svg);
    const auto fills = cellFills(svg);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0], lagplot::colourAt(known.entry)) << known.units;
  }
}

}  // namespace
