// The grid of transition curves: a panel per (from, to) pair, rows for the
// from-state and columns for the to-state, each with its lag and
// probability axes, and the curve of p(i,j) against the lag. The value
// scale is 0 to 1 in every panel, one range from the data for all of them,
// or each panel's own (view_choices.h); whichever it is, each panel's axis
// labels its ends, and the panel states them (data-p), as the root states
// the lags (data-lags): the mapping from table to drawing is linear and each
// panel's frame is its plot area, so the values can be read back. One title
// for each axis serves the whole grid; a panel whose values are all 0 is
// greyed and says so.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <span>

#include "lagplot/drawing/curve_thinning.h"
#include "lagplot/drawing/svg_document.h"
#include "lagplot/drawing/svg_text.h"
#include "lagplot/drawing/text_measure.h"
#include "lagplot/views/views.h"

namespace lagplot {
namespace {

constexpr const char* ARROW = " \u2192 ";

constexpr int PANEL_WIDTH = 200;
constexpr int PANEL_HEIGHT = 150;
constexpr int PLOT_LEFT = 46;  // within the panel
constexpr int PLOT_TOP = 22;
constexpr int PLOT_WIDTH = 144;
constexpr int PLOT_HEIGHT = 96;
// The band left of the panels for the value axis's title.
constexpr int AXIS_TITLE_BAND = 16;
// A panel's title is centred over its plot area and stays inside the panel.
constexpr int PANEL_TITLE_ROOM = 2 * (PANEL_WIDTH - PLOT_LEFT - PLOT_WIDTH / 2);
constexpr int MAX_LAG_INTERVALS = 5;
constexpr int MAX_VALUE_INTERVALS = 4;
constexpr int TICK_LENGTH = 3;
// The narrowest range a scale from the data takes: a unit of the table's
// fourth decimal is then at most a hundredth of the plot's height, about a
// pixel, so that the rounding of the fields never shows as a zigzag.
constexpr std::int64_t NARROWEST_RANGE = UNITS_PER_ONE / 100;
constexpr std::size_t PANEL_ROOM = 2048;        // more than a panel takes besides its curves
constexpr std::size_t POINT_ROOM = 2 * 24 + 2;  // two numbers, a comma and a blank
constexpr std::size_t DOT_ROOM = POINT_ROOM + 4;

const char* const GRID_STYLE =
    ".frame{fill:none;stroke:#888;stroke-width:.6}\n"
    ".rule{stroke:#e2e2e2;stroke-width:.6}\n"
    ".tick{stroke:#888;stroke-width:.6}\n"
    ".curve{fill:none;stroke:#1f5fa8;stroke-width:1.2;stroke-linejoin:round;stroke-linecap:round}\n"
    ".xlabel{text-anchor:middle}\n.ylabel{text-anchor:end}\n.axis{fill:#444;text-anchor:middle}\n"
    ".empty{fill:#f0f0f0}\n.emptynote{fill:#777;text-anchor:middle}\n";

// The curves of the phases: eight colours that stay apart, the first in
// solid lines, then the same again dashed, dotted and dash-dotted; past
// 32 phases the styles come round again, and each curve's title names
// its lags.
struct PhaseColour {
  const char* name;
  const char* rgb;
};
constexpr PhaseColour PHASE_COLOURS[] = {{"blue", "#1f5fa8"},   {"orange", "#c45a00"}, {"green", "#2a8a3a"},
                                         {"purple", "#8a3fa0"}, {"brown", "#7a4a1e"},  {"pink", "#d6479a"},
                                         {"teal", "#138a8a"},   {"grey", "#666"}};
struct PhaseLine {
  const char* name;  // after the colour's, with its blank
  const char* dashes;
};
constexpr PhaseLine PHASE_LINES[] = {
    {"", ""}, {" dashed", "4 2"}, {" dotted", "0.1 2.4"}, {" dash-dotted", "5 2 0.1 2"}};
constexpr std::size_t PHASE_COLOUR_COUNT = std::size(PHASE_COLOURS);

const PhaseColour& colourOfPhase(int phase) {
  return PHASE_COLOURS[static_cast<std::size_t>(phase) % PHASE_COLOUR_COUNT];
}
const PhaseLine& lineOfPhase(int phase) {
  return PHASE_LINES[static_cast<std::size_t>(phase) / PHASE_COLOUR_COUNT % std::size(PHASE_LINES)];
}

// The observed dots by the lags a panel spans: the denser the lags, the
// smaller and lighter the dots, so that they never hide the curve.
struct DotStyle {
  int mostLags;
  const char* width;
  const char* grey;
};
constexpr DotStyle DOT_STYLES[] = {
    {30, "3.2", "#222"}, {60, "2.6", "#444"}, {120, "2", "#666"}, {300, "1.6", "#888"}, {INT32_MAX, "1.3", "#999"}};

const DotStyle& dotStyleFor(int lagCount) {
  const auto* style = std::find_if(std::begin(DOT_STYLES), std::end(DOT_STYLES),
                                   [&](const DotStyle& candidate) { return lagCount <= candidate.mostLags; });
  return *style;
}

// The style rules that depend on the choices: the font of the panels'
// titles, the phases' curves beyond the first, and the observed dots.
std::string choiceStyle(int period, int lagCount) {
  std::string style =
      ".ptitle{font-size:" + std::to_string(PANEL_TITLE_FACE.size) + "px;font-weight:bold;text-anchor:middle}\n";
  for (int phase = 1; phase < period; ++phase) {
    style += ".phase" + std::to_string(phase) + "{stroke:" + colourOfPhase(phase).rgb;
    if (*lineOfPhase(phase).dashes != '\0') style += std::string(";stroke-dasharray:") + lineOfPhase(phase).dashes;
    style += "}\n";
  }
  style += ".curve.empty{stroke:#aaa}\n";
  const DotStyle& dots = dotStyleFor(lagCount);
  style += std::string(".observed{fill:none;stroke:") + dots.grey + ";stroke-width:" + dots.width +
           ";stroke-linecap:round}\n";
  return style;
}

// The lowest and highest of some values, with the number of gaps among
// them; a gap is the smallest integer, so it is above no value. One less
// than each value, in unsigned arithmetic, makes it the largest instead, so
// that it is below none. The loops are ones that compilers turn into vector
// operations.
struct Extent {
  std::int32_t lowest = std::numeric_limits<std::int32_t>::max();
  std::int32_t highest = MISSING_VALUE;
  int gaps = 0;

  bool hasValues() const { return highest != MISSING_VALUE; }

  void widen(std::span<const std::int32_t> values) {
    std::int32_t belowLowest = lowest - 1;
    std::int32_t missing = 0;
    for (const std::int32_t units : values) missing += units == MISSING_VALUE ? 1 : 0;
    for (const std::int32_t units : values) {
      belowLowest = std::min(belowLowest, static_cast<std::int32_t>(static_cast<std::uint32_t>(units) - 1U));
    }
    for (const std::int32_t units : values) highest = std::max(highest, units);
    lowest = belowLowest + 1;
    gaps += missing;
  }
};

// The fewest decimals at which one step of the coordinates is at most half
// a unit of the table (y) or a tenth of a lag (x): the drawing resolves
// everything the table does, and a point is drawn within a quarter of a
// unit of its value.
int decimalsFor(std::int64_t unitsAcross, int pixels) {
  int decimals = 0;
  std::int64_t scaled = pixels;
  while (scaled < unitsAcross && decimals < 6) {
    scaled *= 10;
    ++decimals;
  }
  return decimals;
}

// A value axis: its ends and ticks in units, and how y is written.
struct ValueScale {
  std::int64_t low = 0;
  std::int64_t high = UNITS_PER_ONE;
  std::vector<std::int64_t> ticks;
  int yDecimals = 0;
  std::int64_t yScale = 1;
  double yPerUnit = 1;

  // Ends that are whole steps, so that the axis labels both.
  ValueScale(std::int64_t lowest, std::int64_t highest) {
    const std::int64_t step = tickStep(highest - lowest, MAX_VALUE_INTERVALS);
    low = roundDownTo(lowest, step);
    high = roundUpTo(highest, step);
    if (high == low) high = low + step;
    ticks = ticksBetween(low, high, step);
    yDecimals = std::max(2, decimalsFor(2 * (high - low), PLOT_HEIGHT));
    yScale = powerOfTen(yDecimals);
    yPerUnit = static_cast<double>(PLOT_HEIGHT * yScale) / static_cast<double>(high - low);
  }

  // 0 to 1, widened to whole ticks where a value falls outside; from the
  // lowest to the highest value otherwise. Values closer together than the
  // narrowest range get that range about them, kept from crossing 0 or 1
  // where the values do not.
  static ValueScale of(GridScale kind, const Extent& extent) {
    if (kind == GridScale::UNIT) {
      const std::int64_t lowest = extent.hasValues() ? std::min(0, extent.lowest) : 0;
      const std::int64_t highest = extent.hasValues() ? std::max(UNITS_PER_ONE, extent.highest) : UNITS_PER_ONE;
      return ValueScale(lowest, highest);
    }
    if (!extent.hasValues()) return ValueScale(0, UNITS_PER_ONE);
    std::int64_t lowest = extent.lowest;
    std::int64_t highest = extent.highest;
    const std::int64_t missing = NARROWEST_RANGE - (highest - lowest);
    if (missing > 0) {
      lowest -= missing / 2;
      highest += missing - missing / 2;
      if (lowest < 0 && extent.lowest >= 0) {
        highest -= lowest;
        lowest = 0;
      } else if (highest > UNITS_PER_ONE && extent.highest <= UNITS_PER_ONE) {
        lowest -= highest - UNITS_PER_ONE;
        highest = UNITS_PER_ONE;
      }
    }
    return ValueScale(lowest, highest);
  }

  // y in units of its last decimal, rounded to the nearest in double
  // arithmetic, which rounds alike on every platform.
  std::int64_t yOf(int top, std::int64_t units) const {
    return top * yScale + std::llround(static_cast<double>(high - units) * yPerUnit);
  }

  std::string stated() const {
    return valueText(static_cast<std::int32_t>(low)) + ':' + valueText(static_cast<std::int32_t>(high));
  }
};

// The name of a scale on the root element, and the words of the subtitle.
struct ScaleWords {
  const char* name;
  const char* description;
};

ScaleWords wordsOf(GridScale kind) {
  switch (kind) {
    case GridScale::UNIT:
      return {"unit", "p on 0 to 1 in every panel"};
    case GridScale::SHARED:
      return {"shared", "p on one range from the data in every panel"};
    case GridScale::FREE:
      break;
  }
  return {"free", "p on each panel's own range"};
}

class GridDrawing {
 public:
  GridDrawing(const LagTable& table, const std::vector<int>& states, LagRange lags, const GridChoices& choices,
              std::string& out)
      : table_(table), states_(states), lags_(lags), choices_(choices), out_(out) {
    lagSpan_ = lags.last - lags.first;
    xDecimals_ = decimalsFor(10 * static_cast<std::int64_t>(std::max(1, lagSpan_)), PLOT_WIDTH);
    xScale_ = powerOfTen(xDecimals_);
    // x of each lag from the plot's left edge, the same in every panel; a
    // single lag stands in the middle.
    for (std::int64_t k = 0; k <= lagSpan_; ++k) {
      xOffsets_.push_back(lagSpan_ == 0 ? PLOT_WIDTH * xScale_ / 2
                                        : (k * PLOT_WIDTH * xScale_ * 2 + lagSpan_) / (2 * lagSpan_));
    }
    lagTicks_ = ticksBetween(lags.first, lags.last, tickStep(std::max(1, lagSpan_), MAX_LAG_INTERVALS));
    observedLast_ = choices.observed == nullptr ? -1 : std::min(lags.last, choices.observed->lastLag());
    findExtents();
  }

  void draw() {
    const int count = static_cast<int>(states_.size());
    std::vector<std::string> notes;
    if (count == 0) notes.emplace_back("The table has no states: there is nothing to draw.");
    if (gaps_ > 0) {
      notes.push_back(std::to_string(gaps_) + (gaps_ == 1 ? " value" : " values") +
                      " of this drawing did not fit the table's field (shown there as *******): the curves have "
                      "gaps there.");
    }
    if (choices_.period > 1) addPeriodNotes(notes);
    if (choices_.period == 1 && !choices_.periodSource.empty()) {
      notes.push_back("The chain in " + choices_.periodSource + " has period 1: one curve for all the lags.");
    }
    if (choices_.observed != nullptr) addObservedNotes(notes);
    DrawingFrame frame;
    frame.width = std::max(MIN_DRAWING_WIDTH, 2 * MARGIN + AXIS_TITLE_BAND + count * PANEL_WIDTH);
    frame.title = "n-step transition probabilities p(i,j)";
    frame.subtitle = "rows: from state i; columns: to state j; lags " + std::to_string(lags_.first) + " to " +
                     std::to_string(lags_.last) + "; " + wordsOf(choices_.scale).description;
    top_ = headingHeight(frame);
    const int notesTop = top_ + count * PANEL_HEIGHT;
    frame.height = notesTop + notesHeight(notes, frame.width) + MARGIN;
    frame.rootAttributes = " data-lags=\"" + std::to_string(lags_.first) + ':' + std::to_string(lags_.last) +
                           "\" data-scale=\"" + wordsOf(choices_.scale).name + "\"";
    if (commonScale_) frame.rootAttributes += " data-p=\"" + commonScale_->stated() + "\"";
    frame.style = GRID_STYLE + choiceStyle(choices_.period, static_cast<int>(lagCount()));
    // Room for the longest text the curves can take, so that it is never
    // moved as it grows; pages of it that are not written cost nothing.
    const std::size_t dots =
        observedLast_ >= lags_.first ? static_cast<std::size_t>(observedLast_ - lags_.first + 1) : 0;
    out_.reserve(out_.size() + static_cast<std::size_t>(count * count) *
                                   (PANEL_ROOM + lagCount() * POINT_ROOM / 2 + dots * DOT_ROOM));
    beginDrawing(frame, out_);
    if (count > 0) drawSharedAxes();
    for (int row = 0; row < count; ++row) {
      for (int column = 0; column < count; ++column) {
        drawPanel(MARGIN + AXIS_TITLE_BAND + column * PANEL_WIDTH, top_ + row * PANEL_HEIGHT,
                  states_[static_cast<std::size_t>(row)], states_[static_cast<std::size_t>(column)]);
      }
    }
    if (count > 0) drawAxisTitles(count);
    endDrawing(notes, notesTop, frame.width, out_);
  }

 private:
  // The values of one panel's curve and of its observed frequencies, in
  // curve_ and observed_.
  void takeValues(int fromState, int toState) {
    const auto stride = static_cast<std::size_t>(table_.stateCount) * static_cast<std::size_t>(table_.stateCount);
    curve_.resize(lagCount());
    const std::int32_t* value = &table_.at(lags_.first, fromState, toState);
    for (auto& units : curve_) {
      units = *value;
      value += stride;
    }
    observed_.clear();
    for (int lag = lags_.first; lag <= observedLast_; ++lag) {
      observed_.push_back(choices_.observed->at(lag, fromState, toState));
    }
  }

  // The gaps of the drawing, and the extent of every panel (free) or of all.
  void findExtents() {
    Extent all;
    if (static_cast<int>(states_.size()) == table_.stateCount && !states_.empty() &&
        choices_.scale != GridScale::FREE) {
      // Every value of the lags, side by side in the table.
      const std::int32_t* first = &table_.at(lags_.first, 1, 1);
      const std::int32_t* last = &table_.at(lags_.last, table_.stateCount, table_.stateCount);
      all.widen(std::span<const std::int32_t>(first, last + 1));
      gaps_ = all.gaps;
      if (choices_.observed != nullptr) {
        for (const int i : states_) {
          for (const int j : states_) {
            takeValues(i, j);
            all.widen(observed_);
          }
        }
      }
    } else {
      for (const int i : states_) {
        for (const int j : states_) {
          takeValues(i, j);
          Extent panel;
          panel.widen(curve_);
          gaps_ += panel.gaps;
          panel.widen(observed_);
          if (choices_.scale == GridScale::FREE) panelScales_.push_back(ValueScale::of(choices_.scale, panel));
          all.widen(curve_);
          all.widen(observed_);
        }
      }
    }
    if (choices_.scale != GridScale::FREE) commonScale_ = ValueScale::of(choices_.scale, all);
  }

  // A line for each phase: its colour and its lags.
  void addPeriodNotes(std::vector<std::string>& notes) const {
    notes.push_back("One curve for each of the " + std::to_string(choices_.period) + " phases of the lags" +
                    (choices_.periodSource.empty() ? "" : ", the period of the chain in " + choices_.periodSource) +
                    ":");
    for (int phase = 0; phase < choices_.period && phase <= lagSpan_; ++phase) {
      notes.push_back(std::string(colourOfPhase(phase).name) + lineOfPhase(phase).name + ": " + lagsOfPhase(phase));
    }
  }

  void addObservedNotes(std::vector<std::string>& notes) const {
    const LagTable& observed = *choices_.observed;
    if (observedLast_ < lags_.first) {
      notes.push_back("The observed frequencies end at lag " + std::to_string(observed.lastLag()) +
                      ", before these lags.");
      return;
    }
    notes.push_back("Dots: the observed frequencies, lags " + std::to_string(lags_.first) + " to " +
                    std::to_string(observedLast_) + ".");
    int gaps = 0;
    for (const int i : states_) {
      for (const int j : states_) {
        for (int lag = lags_.first; lag <= observedLast_; ++lag) gaps += observed.at(lag, i, j) == MISSING_VALUE;
      }
    }
    if (gaps > 0) {
      notes.push_back(std::to_string(gaps) + (gaps == 1 ? " of them has" : " of them have") +
                      " no pairs to count (*******) and " + (gaps == 1 ? "is" : "are") + " not drawn.");
    }
    if (observed.lastLag() > table_.lastLag()) {
      notes.push_back("They run on to lag " + std::to_string(observed.lastLag()) + ", past the table's last lag " +
                      std::to_string(table_.lastLag()) + ": those are not drawn.");
    }
  }

  // "lags 1, 3, 5, ..." for a phase.
  std::string lagsOfPhase(int phase) const {
    std::string text = "lags ";
    const int first = lags_.first + phase;
    for (int k = 0; k < 3 && first + k * choices_.period <= lags_.last; ++k) {
      text += (k == 0 ? "" : ", ") + std::to_string(first + k * choices_.period);
    }
    if (first + 3 * choices_.period <= lags_.last) text += ", ...";
    return text;
  }

  std::int64_t xOf(int left, int lag) const {
    return left * xScale_ + xOffsets_[static_cast<std::size_t>(lag - lags_.first)];
  }

  void point(std::int64_t x, std::int64_t y, int yDecimals) {
    appendScaled(out_, x, xDecimals_);
    out_ += ',';
    appendScaled(out_, y, yDecimals);
  }

  // The rules and labels of a value axis, with the plot area's top left
  // corner at left, top.
  void drawValueAxis(const ValueScale& scale, int left, int top) {
    for (const auto tick : scale.ticks) {
      const std::int64_t y = scale.yOf(top, tick);
      out_ += "<path class=\"rule\" d=\"M";
      point(left * xScale_, y, scale.yDecimals);
      out_ += "h";
      appendInteger(out_, PLOT_WIDTH);
      out_ += "\"/><text class=\"ylabel\" x=\"";
      appendInteger(out_, left - TICK_LENGTH - 2);
      out_ += "\" y=\"";
      appendScaled(out_, y + 7 * scale.yScale / 2, scale.yDecimals);
      out_ += "\">";
      appendNumber(out_, toProbability(static_cast<std::int32_t>(tick)), 4);
      out_ += "</text>\n";
    }
  }

  // The axes every panel shares, defined once with the plot area's top left
  // corner at 0,0: ticks and labels of the lag axis, the axis names, and the
  // value axis when all panels have the same.
  void drawSharedAxes() {
    const int left = 0;
    const int top = 0;
    const int bottom = PLOT_HEIGHT;
    out_ += "<defs>\n<g id=\"axes\">\n";
    if (commonScale_) drawValueAxis(*commonScale_, left, top);
    out_ += "<path class=\"tick\" d=\"";
    for (const auto tick : lagTicks_) {
      out_ += 'M';
      point(xOf(left, static_cast<int>(tick)), bottom, 0);
      out_ += "v";
      appendInteger(out_, TICK_LENGTH);
    }
    out_ += "\"/>\n";
    for (const auto tick : lagTicks_) {
      out_ += "<text class=\"xlabel\" x=\"";
      appendScaled(out_, xOf(left, static_cast<int>(tick)), xDecimals_);
      out_ += "\" y=\"";
      appendInteger(out_, bottom + TICK_LENGTH + 10);
      out_ += "\">";
      appendInteger(out_, tick);
      out_ += "</text>\n";
    }
    out_ += "</g>\n</defs>\n";
  }

  // One title for the lag axes, under the bottom row, and one for the value
  // axes, up the left side, each centred on the grid.
  void drawAxisTitles(int count) {
    const int gridLeft = MARGIN + AXIS_TITLE_BAND;
    out_ += "<text class=\"axis\" x=\"";
    appendInteger(out_, gridLeft + count * PANEL_WIDTH / 2);
    out_ += "\" y=\"";
    appendInteger(out_, top_ + count * PANEL_HEIGHT - 4);
    out_ += "\">lag</text>\n<text class=\"axis\" transform=\"rotate(-90)\" x=\"";
    appendInteger(out_, -(top_ + count * PANEL_HEIGHT / 2));
    out_ += "\" y=\"";
    appendInteger(out_, MARGIN + 8);
    out_ += "\">p(i,j)</text>\n";
  }

  // A panel: its title, the shared axes and its own value axis where it has
  // one, the frame of its plot area, the curves and the observed points.
  // The title of a panel: p(i,j), or the states' names shortened to fit,
  // whole in the title's tooltip.
  void drawPanelTitle(int left, int top, int fromState, int toState, const std::string& name) {
    out_ += "<text class=\"ptitle\" x=\"";
    appendInteger(out_, left + PLOT_WIDTH / 2);
    out_ += "\" y=\"";
    appendInteger(out_, top - 7);
    out_ += "\">";
    if (choices_.names == nullptr) {
      out_ += name + "</text>\n";
      return;
    }
    const std::string from = choices_.names->shown(fromState);
    const std::string to = choices_.names->shown(toState);
    std::string title = from + ARROW + to;
    if (textWidth(title, PANEL_TITLE_FACE) > PANEL_TITLE_ROOM) {
      const int half = (PANEL_TITLE_ROOM - textWidth(ARROW, PANEL_TITLE_FACE)) / 2;
      const int fromRoom =
          std::max(half, PANEL_TITLE_ROOM - textWidth(ARROW, PANEL_TITLE_FACE) - textWidth(to, PANEL_TITLE_FACE));
      const std::string fromShown = fitToWidth(from, fromRoom, PANEL_TITLE_FACE);
      title = fromShown + ARROW;
      title += fitToWidth(to, PANEL_TITLE_ROOM - textWidth(title, PANEL_TITLE_FACE), PANEL_TITLE_FACE);
    }
    appendEscaped(out_, title);
    out_ += "<title>";
    appendEscaped(out_, name);
    out_ += "</title></text>\n";
  }

  // A panel: its title, the shared axes and its own value axis where it has
  // one, the frame of its plot area, the curves and the observed points.
  void drawPanel(int panelX, int panelY, int fromState, int toState) {
    std::string name = "p(" + std::to_string(fromState) + ',' + std::to_string(toState) + ')';
    if (choices_.names != nullptr)
      name += ": " + choices_.names->shown(fromState) + ARROW + choices_.names->shown(toState);
    const int left = panelX + PLOT_LEFT;
    const int top = panelY + PLOT_TOP;
    const ValueScale& scale = commonScale_ ? *commonScale_ : panelScales_[panelIndex_];
    ++panelIndex_;
    out_ += "<g class=\"panel\" data-p=\"" + scale.stated() + "\">\n";
    drawPanelTitle(left, top, fromState, toState, name);
    takeValues(fromState, toState);
    const bool empty = allZero();
    if (empty) {
      beginRectangle(out_, "empty", left, top, PLOT_WIDTH, PLOT_HEIGHT);
      out_ += "/>\n<text class=\"emptynote\" x=\"";
      appendInteger(out_, left + PLOT_WIDTH / 2);
      out_ += "\" y=\"";
      appendInteger(out_, top + PLOT_HEIGHT / 2);
      out_ += "\">0 at every lag</text>\n";
    }
    out_ += "<use href=\"#axes\" x=\"";
    appendInteger(out_, left);
    out_ += "\" y=\"";
    appendInteger(out_, top);
    out_ += "\"/>\n";
    if (!commonScale_) drawValueAxis(scale, left, top);
    appendFrame(out_, left, top, PLOT_WIDTH, PLOT_HEIGHT);
    for (int phase = 0; phase < choices_.period && phase <= lagSpan_; ++phase) {
      drawCurve(scale, left, top, phase, empty);
      out_ += "<title>";
      appendEscaped(out_, name);
      if (choices_.period > 1) out_ += " at " + lagsOfPhase(phase);
      out_ += "</title></path>\n";
    }
    if (!observed_.empty()) drawObserved(scale, left, top, name);
    out_ += "</g>\n";
  }

  // Whether the panel's values, and its observed frequencies, are all 0
  // where they are not gaps, with at least one 0 among them.
  bool allZero() const {
    const auto zeroOrGap = [](std::int32_t units) { return units == 0 || units == MISSING_VALUE; };
    const bool anyZero = std::find(curve_.begin(), curve_.end(), 0) != curve_.end() ||
                         std::find(observed_.begin(), observed_.end(), 0) != observed_.end();
    return anyZero && std::all_of(curve_.begin(), curve_.end(), zeroOrGap) &&
           std::all_of(observed_.begin(), observed_.end(), zeroOrGap);
  }

  // The path of the curve of one phase of the lags (all of them when there
  // is one phase), a subpath per run of values between gaps; a run of a
  // single value is a dot.
  void drawCurve(const ValueScale& scale, int left, int top, int phase, bool empty) {
    out_ += "<path class=\"curve";
    if (phase > 0) out_ += " phase" + std::to_string(phase);
    if (empty) out_ += " empty";
    out_ += "\" d=\"";
    const auto period = static_cast<std::size_t>(choices_.period);
    std::span<const std::int32_t> values(curve_);
    if (period > 1) {
      phaseValues_.clear();
      for (std::size_t k = static_cast<std::size_t>(phase); k < curve_.size(); k += period) {
        phaseValues_.push_back(curve_[k]);
      }
      values = phaseValues_;
    }
    const Run whole{scale, left, top, static_cast<std::size_t>(phase), period};
    if (gaps_ == 0 || std::find(values.begin(), values.end(), MISSING_VALUE) == values.end()) {
      drawRun(whole, 0, values);
      out_ += "\">";
      return;
    }
    bool firstRun = true;
    std::size_t runStart = 0;
    for (std::size_t k = 0; k <= values.size(); ++k) {
      if (k < values.size() && values[k] != MISSING_VALUE) continue;
      if (k > runStart) {
        if (!firstRun) out_ += ' ';
        firstRun = false;
        drawRun(whole, runStart, values.subspan(runStart, k - runStart));
      }
      runStart = k + 1;
    }
    out_ += "\">";
  }

  // Where the values of a curve go: their scale, the panel's plot area, and
  // the lags they stand at, from the first lag on: offset, offset + stride, ...
  struct Run {
    const ValueScale& scale;
    int left;
    int top;
    std::size_t offset;
    std::size_t stride;
  };

  // One subpath through the points of a run of values without gaps that
  // starts at the given position among the curve's values; a run of one
  // value is a dot.
  void drawRun(const Run& where, std::size_t start, std::span<const std::int32_t> run) {
    const auto& kept = thinner_.keptPoints(run);
    runText_.resize(std::max(runText_.size(), kept.size() * POINT_ROOM + 4));
    char* text = runText_.data();
    *text++ = 'M';
    for (const std::size_t k : kept) {
      const std::size_t lagOffset = where.offset + (start + k) * where.stride;
      text = writeScaled(text, where.left * xScale_ + xOffsets_[lagOffset], xDecimals_);
      *text++ = ',';
      text = writeScaled(text, where.scale.yOf(where.top, run[k]), where.scale.yDecimals);
      *text++ = ' ';
    }
    --text;  // the blank after the last point
    if (kept.size() == 1) {
      *text++ = 'h';
      *text++ = '0';
    }
    out_.append(runText_.data(), text);
  }

  // The observed frequencies as dots, one subpath each; a gap has none.
  void drawObserved(const ValueScale& scale, int left, int top, const std::string& name) {
    out_ += "<path class=\"observed\" d=\"";
    bool first = true;
    for (std::size_t k = 0; k < observed_.size(); ++k) {
      if (observed_[k] == MISSING_VALUE) continue;
      out_ += first ? "M" : " M";
      first = false;
      point(left * xScale_ + xOffsets_[k], scale.yOf(top, observed_[k]), scale.yDecimals);
      out_ += "h0";
    }
    out_ += "\"><title>";
    appendEscaped(out_, name);
    out_ += " observed</title></path>\n";
  }

  std::size_t lagCount() const { return static_cast<std::size_t>(lags_.last - lags_.first + 1); }

  const LagTable& table_;
  const std::vector<int>& states_;
  LagRange lags_;
  const GridChoices& choices_;
  std::string& out_;
  int lagSpan_ = 0;
  int gaps_ = 0;
  int observedLast_ = -1;  // the last lag with observed frequencies drawn
  std::optional<ValueScale> commonScale_;
  std::vector<ValueScale> panelScales_;  // for each panel in order, without a common scale
  std::size_t panelIndex_ = 0;
  int top_ = HEADING_HEIGHT;  // of the first row of panels
  std::int64_t xScale_ = 1;
  std::vector<std::int64_t> xOffsets_;
  int xDecimals_ = 0;
  std::vector<std::int64_t> lagTicks_;
  std::vector<std::int32_t> curve_;
  std::vector<std::int32_t> phaseValues_;
  std::vector<std::int32_t> observed_;
  std::vector<char> runText_;
  CurveThinner thinner_;
};

}  // namespace

void drawGrid(const LagTable& table, const std::vector<int>& states, LagRange lags, const GridChoices& choices,
              std::string& out) {
  GridDrawing(table, states, lags, choices, out).draw();
}

}  // namespace lagplot
