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
  lagplot::LagTable table;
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

// A value outside a range asked for is held at the range's end before its
// place on the map is worked out: far outside a narrow range, its distance
// from the range, times the map's entries, is more than an int holds.
TEST(HeatmapView, ValuesOutsideTheRangeTakeTheColourOfTheirEnd) {
  const struct {
    std::int32_t low;
    std::int32_t high;
    std::int32_t units;
    int entry;
  } cases[] = {{9999999, 10000000, 0, 0},       {9999999, 10000000, -999999, 0},     {9999999, 10000000, 9999999, 0},
               {9999999, 10000000, 9999998, 0}, {-10000000, -9999999, 9999999, 255}, {-10000000, -9999999, 0, 255},
               {-10000000, 10000000, 0, 128},   {-10000000, 10000000, 9999999, 255}};
  lagplot::LagTable table;
  table.stateCount = 1;
  table.lagCount = 1;
  table.units.resize(1);
  const std::vector<int> states = {1};
  for (const auto& known : cases) {
    table.units[0] = known.units;
    std::string svg;
    lagplot::drawHeatmap(table, states, 0, {lagplot::ColourRangeKind::GIVEN, known.low, known.high}, {}, svg);
    const auto fills = cellFills(svg);
    ASSERT_EQ(fills.size(), 1U);
    EXPECT_EQ(fills[0], lagplot::colourAt(known.entry)) << known.units << " on " << known.low << ':' << known.high;
    EXPECT_NE(svg.find("1 value lies outside the colour range") == std::string::npos,
              known.units < known.low || known.units > known.high)
        << known.units;
  }
}

TEST(HeatmapView, CellsAndLabelsNameTheStates) {
  lagplot::LagTable table;
  table.stateCount = 2;
  table.lagCount = 1;
  table.units = {10000, 0, lagplot::MISSING_VALUE, 10000};
  lagplot::StateNames names;
  names.names = {"sun", std::string(40, 'r') + " & rain"};
  std::string svg;
  lagplot::drawHeatmap(table, {1, 2}, 0, {}, names, svg);
  EXPECT_NE(svg.find("<title>p(1,2) = 0.0000, from sun to " + std::string(40, 'r') + " &amp; rain</title>"),
            std::string::npos);
  EXPECT_NE(
      svg.find("<title>p(2,1) = ******* (did not fit), from " + std::string(40, 'r') + " &amp; rain to sun</title>"),
      std::string::npos);
  // The long name is shortened in its labels, whole in their tooltips.
  EXPECT_NE(svg.find(">sun</text>"), std::string::npos);
  const auto shortened = svg.find("\u2026<title>" + std::string(40, 'r') + " &amp; rain</title></text>");
  EXPECT_NE(shortened, std::string::npos);
  EXPECT_NE(svg.find("\u2026<title>", shortened + 1), std::string::npos) << "the column's label";
}

}  // namespace
