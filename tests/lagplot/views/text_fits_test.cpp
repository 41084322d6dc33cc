// No text of a drawing runs past its edges: every text element that stands
// upright, measured by the measure the layout uses with the font size,
// weight and anchor that the drawing's own style gives its class, lies
// within the drawing's width. Heat maps and grids of 2, 3, 4 and 7 states,
// with every kind of colour range, with notes, and with long state names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lagplot/drawing/text_measure.h"
#include "lagplot/views/views.h"

namespace {

// The defaults stand for a class without a rule of its own, and for whatever a rule leaves unsaid.
struct Style {
  lagplot::TextFace face = lagplot::LABEL_FACE;
  char anchor = 's';  // start, middle or end
};

// Gives an empty string when the opening text is not found. When only the closing text is missing,
// the result runs to the end of the string.
std::string between(const std::string& text, const std::string& before, const std::string& after,
                    std::size_t from = 0) {
  const auto start = text.find(before, from);
  if (start == std::string::npos) return {};
  const auto end = text.find(after, start + before.size());
  return text.substr(start + before.size(), end - start - before.size());
}

// The styles of the classes, from the rules of the drawing's <style>.
std::map<std::string, Style> stylesOf(const std::string& svg) {
  std::map<std::string, Style> styles;
  const std::string rules = between(svg, "<style>\n", "</style>");
  // Each rule is taken to start with a dot at the start of a line. The name is all that stands
  // between the dot and the brace, so ".phase8{" gives "phase8".
  for (std::size_t at = rules.find('.'); at != std::string::npos; at = rules.find("\n.", at) + 1) {
    const auto open = rules.find('{', at);
    const std::string name = rules.substr(at + 1, open - at - 1);
    const std::string body = rules.substr(open + 1, rules.find('}', open) - open - 1);
    Style& style = styles[name];
    const std::string size = between(body, "font-size:", "px");
    // A rule without a size keeps the size of the label face; std::stoi would throw on the empty
    // string.
    if (!size.empty()) style.face.size = std::stoi(size);
    style.face.bold = body.find("font-weight:bold") != std::string::npos;
    if (body.find("text-anchor:middle") != std::string::npos) style.anchor = 'm';
    if (body.find("text-anchor:end") != std::string::npos) style.anchor = 'e';
    // After the last rule the search gives npos, and the loop's + 1 would wrap that round to 0 and
    // read the rules again without end.
    if (rules.find("\n.", at) == std::string::npos) break;
  }
  return styles;
}

// The layout measures the characters shown, so entities are undone before measuring. &amp; comes
// last: "&amp;lt;" turns into "&lt;" and stays so, where the other order would make it "<".
std::string unescaped(std::string text) {
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

// The texts that run past the left or right edge, with their extents.
std::vector<std::string> textsPastTheEdges(const std::string& svg) {
  const int width = std::stoi(between(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", "\""));
  const auto styles = stylesOf(svg);
  // The texts of the axes defined once are drawn where each <use> puts them.
  const auto definitionsStart = svg.find("<defs>");
  const auto definitionsEnd = svg.find("</defs>");
  // These starting values also cover a drawing without any <use>: a defined text is then moved far
  // inside both limits and is not reported, as it is drawn nowhere.
  double leftmostUse = 1e9;
  double rightmostUse = -1e9;
  for (auto at = svg.find("<use "); at != std::string::npos; at = svg.find("<use ", at + 1)) {
    const double x = std::stod(between(svg, " x=\"", "\"", at));
    leftmostUse = std::min(leftmostUse, x);
    rightmostUse = std::max(rightmostUse, x);
  }
  std::vector<std::string> past;
  for (auto at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    // A text with a transform may be turned, and its measured width then says nothing about how
    // far it reaches from left to right.
    if (tag.find("transform=") != std::string::npos) continue;
    const auto contentStart = svg.find('>', at) + 1;
    // The content ends at the next tag, so a <title> nested in the text, which is only its
    // tooltip, is not measured with it.
    const std::string content = unescaped(svg.substr(contentStart, svg.find('<', contentStart) - contentStart));
    const std::string cssClass = between(tag, "class=\"", "\"");
    const auto known = styles.find(cssClass);
    const Style style = known == styles.end() ? Style{} : known->second;
    const double x = std::stod(between(tag, " x=\"", "\""));
    const int measured = lagplot::textWidth(content, style.face);
    // With x = 100 and a measured width of 40, a start anchor covers 100 to 140, a middle one 80
    // to 120 and an end one 60 to 100. Dividing by 2.0 keeps the half pixel of an odd width.
    const double left = style.anchor == 's' ? x : style.anchor == 'm' ? x - measured / 2.0 : x - measured;
    const bool defined = definitionsStart != std::string::npos && at > definitionsStart && at < definitionsEnd;
    // A defined text is drawn once for each <use>, so its left end is tried at the leftmost of
    // them and its right end at the rightmost; those in between then fit too. Touching an edge
    // counts as inside.
    if (left + (defined ? leftmostUse : 0) < 0 || left + measured + (defined ? rightmostUse : 0) > width) {
      std::string what = "\"" + content;
      what += "\" (" + cssClass;
      what += ") from " + std::to_string(left);
      what += " to " + std::to_string(left + measured);
      what += " in a width of " + std::to_string(width);
      past.push_back(what);
    }
  }
  return past;
}

// The lags count from 0, so the table holds one more than the last lag. Lag 0 is the identity.
// From lag 1 on, p(1,2) is a gap and p(2,1) is 999.9999; with one state neither pair exists. The
// other values are multiples of 0.09 up to 0.9: p(1,1) at lag 2 is (7 + 3 + 2) % 11 · 900 = 900.
lagplot::LagTable chainTable(int states, int lags) {
  lagplot::LagTable table;
  table.stateCount = states;
  table.lagCount = lags + 1;
  for (int lag = 0; lag <= lags; ++lag) {
    for (int i = 1; i <= states; ++i) {
      for (int j = 1; j <= states; ++j) {
        // Every third value did not fit, and one grows past 999: gaps and
        // wide labels give notes and the longest bar labels.
        const int value = lag == 0 ? (i == j ? 10000 : 0) : (i * 7 + j * 3 + lag) % 11 * 900;
        table.units.push_back(lag > 0 && i == 1 && j == 2   ? lagplot::MISSING_VALUE
                              : lag > 0 && i == 2 && j == 1 ? 9999999
                                                            : value);
      }
    }
  }
  return table;
}

// The quotes, ampersand and angle brackets reach the drawing as entities, so these names also
// exercise the unescaping before the measure.
lagplot::StateNames longNames(int states) {
  lagplot::StateNames names;
  for (int state = 1; state <= states; ++state) {
    names.names.push_back("a state with a long name, number " + std::to_string(state) + ", \"quoted\" & <marked>");
  }
  return names;
}

TEST(TextFits, NoTextOfAHeatMapRunsPastItsEdges) {
  // The default range, then 0 to 1, then a given range whose ends, -999.9999 and 999.9999, make
  // for long labels on the colour scale.
  const lagplot::ColourRange ranges[] = {{},
                                         {lagplot::ColourRangeKind::UNIT, 0, lagplot::UNITS_PER_ONE},
                                         {lagplot::ColourRangeKind::GIVEN, -9999999, 9999999}};
  for (const int states : {2, 3, 4, 7}) {
    const auto table = chainTable(states, 3);
    std::vector<int> all;
    for (int state = 1; state <= states; ++state) all.push_back(state);
    for (const auto& range : ranges) {
      for (const auto& names : {lagplot::StateNames{}, longNames(states)}) {
        std::string svg;
        // Lag 2 lies past the identity, so the gap and the value 999.9999 are both among the cells
        // drawn.
        lagplot::drawHeatmap(table, all, 2, range, names, svg);
        // Comparing with an empty list, rather than asking for emptiness, makes a failure print
        // each text with its extent.
        EXPECT_EQ(textsPastTheEdges(svg), std::vector<std::string>())
            << states << " states, range kind " << static_cast<int>(range.kind) << ", names " << names.given();
      }
    }
  }
}

TEST(TextFits, NoTextOfAGridRunsPastItsEdges) {
  // One state is tried here as well: a single panel leaves the least width for the titles and
  // notes.
  for (const int states : {1, 2, 3, 4, 7}) {
    const auto table = chainTable(states, 60);
    std::vector<int> all;
    for (int state = 1; state <= states; ++state) all.push_back(state);
    const auto names = longNames(states);
    for (const auto scale : {lagplot::GridScale::FREE, lagplot::GridScale::SHARED, lagplot::GridScale::UNIT}) {
      // The cast gives both items of the list the same pointer type; a bare nullptr beside &names
      // would leave the list's type undeduced.
      for (const lagplot::StateNames* given : {static_cast<const lagplot::StateNames*>(nullptr), &names}) {
        std::string svg;
        // Period 3 draws three curves in a panel, with a note line for each, and the table doubles
        // as the observed frequencies so that what belongs to them is drawn too.
        lagplot::drawGrid(table, all, {0, 60}, {scale, 3, &table, given, "a TPM.TXT of a long name"}, svg);
        EXPECT_EQ(textsPastTheEdges(svg), std::vector<std::string>())
            << states << " states, scale " << static_cast<int>(scale) << ", names " << (given != nullptr);
      }
    }
  }
}

}  // namespace
