// The grid's scales, phases, empty panels, observed dots and titles, on
// tables made in place: what lagtable never writes (a lag 0 that is not the
// identity, values above 1) reaches the grid all the same from another
// table in the layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lagplot/views/views.h"

namespace {

using lagplot::GridScale;
using lagplot::MISSING_VALUE;

// A table of states · states values at each lag, given lag by lag.
lagplot::LagTable tableOf(int states, const std::vector<std::vector<std::int32_t>>& lags) {
  lagplot::LagTable table;
  table.stateCount = states;
  table.lagCount = static_cast<int>(lags.size());
  for (const auto& values : lags) table.units.insert(table.units.end(), values.begin(), values.end());
  return table;
}

std::vector<int> statesUpTo(int count) {
  std::vector<int> states;
  for (int state = 1; state <= count; ++state) states.push_back(state);
  return states;
}

std::string grid(const lagplot::LagTable& table, lagplot::LagRange lags, const lagplot::GridChoices& choices) {
  std::string svg;
  lagplot::drawGrid(table, statesUpTo(table.stateCount), lags, choices, svg);
  return svg;
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

std::string attribute(const std::string& svg, const std::string& before) {
  const auto at = svg.find(before);
  if (at == std::string::npos) return {};
  return svg.substr(at + before.size(), svg.find('"', at + before.size()) - at - before.size());
}

TEST(GridView, ScalesStateTheirEndsFromTheValues) {
  const struct {
    std::vector<std::int32_t> values;  // of one state, lag by lag
    GridScale scale;
    const char* stated;
  } cases[] = {
      // The narrowest range about the values, from their true lowest.
      {{5000, 5000}, GridScale::FREE, "0.4950:0.5050"},
      {{5000, 5000}, GridScale::SHARED, "0.4950:0.5050"},
      {{2000, 4000, 3000}, GridScale::FREE, "0.2000:0.4000"},
      // 0 to 1, widened to whole steps past either end.
      {{10000, 15000}, GridScale::UNIT, "0.0000:1.5000"},
      {{-2500, 10000}, GridScale::UNIT, "-0.5000:1.0000"},
      {{MISSING_VALUE, 5000}, GridScale::UNIT, "0.0000:1.0000"},
  };
  for (const auto& known : cases) {
    std::vector<std::vector<std::int32_t>> lags;
    for (const auto value : known.values) lags.push_back({value});
    const auto table = tableOf(1, lags);
    const std::string svg = grid(table, {0, table.lastLag()}, {known.scale, 1, nullptr, nullptr, {}});
    EXPECT_EQ(attribute(svg, "<g class=\"panel\" data-p=\""), known.stated) << known.stated;
  }
}

TEST(GridView, DrawsNoPhaseThatHasNoLagToDraw) {
  const auto table =
      tableOf(2, {{10000, 0, 0, 10000}, {0, 10000, 10000, 0}, {10000, 0, 0, 10000}, {0, 10000, 10000, 0}});
  const struct {
    lagplot::LagRange lags;
    int period;
    std::size_t curves;  // in each of the four panels
  } cases[] = {{{0, 3}, 2, 2}, {{0, 3}, 4, 4}, {{0, 3}, 6, 4}, {{1, 2}, 2, 2}, {{1, 2}, 3, 2}, {{2, 2}, 2, 1}};
  for (const auto& known : cases) {
    const std::string svg = grid(table, known.lags, {GridScale::FREE, known.period, nullptr, nullptr, {}});
    EXPECT_EQ(countOf(svg, "<path class=\"curve"), 4 * known.curves) << known.period;
    // A note line for each curve drawn, none for a phase without lags.
    EXPECT_EQ(countOf(svg, ": lags "), known.curves) << known.period;
  }
}

TEST(GridView, PhasesPastEightTakeTheColoursAgainInOtherLines) {
  const auto table = tableOf(1, std::vector<std::vector<std::int32_t>>(40, {5000}));
  const std::string svg = grid(table, {0, 39}, {GridScale::FREE, 20, nullptr, nullptr, "TPM.TXT"});
  EXPECT_NE(svg.find(">One curve for each of the 20 phases of the lags, the period of the"), std::string::npos);
  EXPECT_NE(svg.find(">blue: lags 0, 20<"), std::string::npos);
  EXPECT_NE(svg.find(">blue dashed: lags 8, 28<"), std::string::npos);
  EXPECT_NE(svg.find(">blue dotted: lags 16, 36<"), std::string::npos);
  EXPECT_NE(svg.find(".phase8{stroke:#1f5fa8;stroke-dasharray:4 2}"), std::string::npos);
  EXPECT_EQ(countOf(svg, "<path class=\"curve"), 20U);
}

TEST(GridView, PanelsOfZerosAreGreyedAndSaySo) {
  // p(1,1) and p(2,2) are 1 and then 0.5; p(1,2) is 0 at every lag, p(2,1)
  // 0 where it is not a gap; with observed frequencies above 0 in p(2,1).
  const auto table = tableOf(2, {{10000, 0, 0, 10000}, {5000, 0, MISSING_VALUE, 5000}, {5000, 0, 0, 5000}});
  const std::string svg = grid(table, {0, 2}, {GridScale::FREE, 1, nullptr, nullptr, {}});
  EXPECT_EQ(countOf(svg, ">0 at every lag</text>"), 2U);
  EXPECT_EQ(countOf(svg, "<rect class=\"empty\""), 2U);
  EXPECT_EQ(countOf(svg, "class=\"curve empty\""), 2U);
  const auto observed = tableOf(2, {{10000, 0, 0, 10000}, {5000, 0, 100, 5000}});
  const std::string seen = grid(table, {0, 2}, {GridScale::FREE, 1, &observed, nullptr, {}});
  EXPECT_EQ(countOf(seen, ">0 at every lag</text>"), 1U);
  // Gaps alone are no zeros.
  const auto gaps = tableOf(1, {{MISSING_VALUE}, {MISSING_VALUE}});
  EXPECT_EQ(countOf(grid(gaps, {0, 1}, {GridScale::FREE, 1, nullptr, nullptr, {}}), "0 at every lag"), 0U);
}

TEST(GridView, ObservedDotsGrowSmallerAndLighterAsTheLagsGrowDenser) {
  double previousWidth = 1e9;
  int previousGrey = -1;
  for (const int lags : {10, 50, 100, 200, 1000}) {
    const auto table = tableOf(1, std::vector<std::vector<std::int32_t>>(static_cast<std::size_t>(lags) + 1, {5000}));
    const std::string svg = grid(table, {0, lags}, {GridScale::FREE, 1, &table, nullptr, {}});
    const std::string rule = attribute(svg, ".observed{");
    const double width = std::stod(rule.substr(rule.find("stroke-width:") + 13));
    const int grey = std::stoi(rule.substr(rule.find("stroke:#") + 8, 1), nullptr, 16);
    EXPECT_LT(width, previousWidth) << lags;
    EXPECT_GT(grey, previousGrey) << lags;
    previousWidth = width;
    previousGrey = grey;
  }
}

TEST(GridView, TitlesNameTheStatesAndTheAxesOnce) {
  const auto table = tableOf(2, {{10000, 0, 0, 10000}, {5000, 5000, 5000, 5000}});
  lagplot::StateNames names;
  names.names = {"sun", "rain & <hail>"};
  const std::string svg = grid(table, {0, 1}, {GridScale::FREE, 1, nullptr, &names, {}});
  EXPECT_NE(svg.find(">sun \u2192 rain &amp; &lt;hail&gt;<title>p(1,2): sun \u2192 rain &amp; &lt;hail&gt;</title>"),
            std::string::npos);
  EXPECT_NE(svg.find("<title>p(2,1): rain &amp; &lt;hail&gt; \u2192 sun</title></path>"), std::string::npos);
  EXPECT_EQ(countOf(svg, ">lag</text>"), 1U);
  EXPECT_EQ(countOf(svg, ">p(i,j)</text>"), 1U);
  EXPECT_EQ(countOf(svg, ">p</text>"), 0U);
  const std::string numbered = grid(table, {0, 1}, {GridScale::FREE, 1, nullptr, nullptr, {}});
  EXPECT_NE(numbered.find("<text class=\"ptitle\" x=\"350\" y=\"75\">p(1,2)</text>"), std::string::npos);
}

}  // namespace
