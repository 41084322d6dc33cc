// The grid of transition curves: a panel per (from, to) pair, rows for the
// from-state and columns for the to-state, each with its lag and
// probability axes, and the curve of p(i,j) against the lag. All panels share
// one scale, so that curves compare across the grid. The mapping from table
// to drawing is linear and stated on the root element (data-lags, data-p),
// and each panel's frame is its plot area, so the values can be read back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "plot/curve_thinning.h"
#include "plot/svg_document.h"
#include "plot/svg_text.h"
#include "plot/views.h"

namespace lagplot {
namespace {

constexpr int PANEL_WIDTH = 200;
constexpr int PANEL_HEIGHT = 150;
constexpr int PLOT_LEFT = 46;  // within the panel
constexpr int PLOT_TOP = 22;
constexpr int PLOT_WIDTH = 144;
constexpr int PLOT_HEIGHT = 96;
constexpr int MAX_LAG_INTERVALS = 5;
constexpr int MAX_VALUE_INTERVALS = 4;
constexpr int TICK_LENGTH = 3;
constexpr std::size_t PANEL_ROOM = 1024;        // more than a panel takes besides its curve
constexpr std::size_t POINT_ROOM = 2 * 24 + 2;  // two numbers, a comma and a blank

const char* const GRID_STYLE =
    ".frame{fill:none;stroke:#888;stroke-width:.6}\n"
    ".rule{stroke:#e2e2e2;stroke-width:.6}\n"
    ".tick{stroke:#888;stroke-width:.6}\n"
    ".curve{fill:none;stroke:#1f5fa8;stroke-width:1.2;stroke-linejoin:round;stroke-linecap:round}\n"
    ".ptitle{font-size:11px;font-weight:bold;text-anchor:middle}\n"
    ".xlabel{text-anchor:middle}\n.ylabel{text-anchor:end}\n.axis{fill:#444;text-anchor:middle}\n";

// The probability scale: from 0 to 1, widened to whole ticks where a value
// of the drawing falls outside.
struct ValueScale {
  std::int64_t low = 0;  // units
  std::int64_t high = UNITS_PER_ONE;
  std::int64_t step = 0;
};

// The scale that the values of the drawing need, and the number of gaps
// among them.
struct Extent {
  ValueScale scale;
  int gaps = 0;
};

// The same over values side by side, in loops that compilers turn into
// vector operations. A gap is the smallest integer, so it is above no value;
// one less than each value, in unsigned arithmetic, makes it the largest
// instead, so that it is below none.
void widenExtent(std::span<const std::int32_t> values, std::int32_t& lowest, std::int32_t& highest, int& gaps) {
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

Extent extentOf(const TransitionTable& table, const std::vector<int>& states, LagRange lags) {
  std::int32_t lowest = 0;
  std::int32_t highest = UNITS_PER_ONE;
  Extent extent;
  const bool allStates = static_cast<int>(states.size()) == table.stateCount;
  if (allStates && !states.empty()) {
    // Every value of the lags, side by side in the table.
    const std::int32_t* first = &table.at(lags.first, 1, 1);
    const std::int32_t* last = &table.at(lags.last, table.stateCount, table.stateCount);
    widenExtent(std::span<const std::int32_t>(first, last + 1), lowest, highest, extent.gaps);
  } else {
    for (int lag = lags.first; lag <= lags.last; ++lag) {
      for (const int i : states) {
        for (const int j : states) {
          widenExtent(std::span<const std::int32_t>(&table.at(lag, i, j), 1), lowest, highest, extent.gaps);
        }
      }
    }
  }
  ValueScale& scale = extent.scale;
  scale = {lowest, highest, tickStep(highest - lowest, MAX_VALUE_INTERVALS)};
  if (scale.low < 0) scale.low = -((-scale.low + scale.step - 1) / scale.step * scale.step);
  if (scale.high > UNITS_PER_ONE) scale.high = (scale.high + scale.step - 1) / scale.step * scale.step;
  return extent;
}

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

class GridDrawing {
 public:
  GridDrawing(const TransitionTable& table, const std::vector<int>& states, LagRange lags, std::string& out)
      : table_(table),
        states_(states),
        lags_(lags),
        out_(out),
        extent_(extentOf(table, states, lags)),
        scale_(extent_.scale) {
    // A table of lag 0 alone has no span of lags; its axis runs from 0 to 1.
    lagSpan_ = std::max(1, lags.last - lags.first);
    xDecimals_ = decimalsFor(10 * static_cast<std::int64_t>(lagSpan_), PLOT_WIDTH);
    yDecimals_ = std::max(2, decimalsFor(2 * (scale_.high - scale_.low), PLOT_HEIGHT));
    xScale_ = powerOfTen(xDecimals_);
    yScale_ = powerOfTen(yDecimals_);
    yPerUnit_ = static_cast<double>(PLOT_HEIGHT * yScale_) / static_cast<double>(scale_.high - scale_.low);
    // x of each lag from the plot's left edge, the same in every panel.
    for (std::int64_t k = 0; k <= lagSpan_; ++k) {
      xOffsets_.push_back((k * PLOT_WIDTH * xScale_ * 2 + lagSpan_) / (2 * lagSpan_));
    }
    lagTicks_ = ticksBetween(lags.first, lags.first + lagSpan_, tickStep(lagSpan_, MAX_LAG_INTERVALS));
    valueTicks_ = ticksBetween(scale_.low, scale_.high, scale_.step);
  }

  void draw() {
    const int count = static_cast<int>(states_.size());
    const int gaps = extent_.gaps;
    std::vector<std::string> notes;
    if (count == 0) notes.emplace_back("The table has no states: there is nothing to draw.");
    if (gaps > 0) {
      notes.push_back(std::to_string(gaps) + (gaps == 1 ? " value" : " values") +
                      " of this drawing did not fit the table's field (shown there as *******): the curves have "
                      "gaps there.");
    }
    DrawingFrame frame;
    frame.width = std::max(MIN_DRAWING_WIDTH, 2 * MARGIN + count * PANEL_WIDTH);
    const int notesTop = HEADING_HEIGHT + count * PANEL_HEIGHT;
    frame.height = notesTop + notesHeight(notes) + MARGIN;
    frame.title = "n-step transition probabilities p(i,j)";
    frame.subtitle = "rows: from state i; columns: to state j; lags " + std::to_string(lags_.first) + " to " +
                     std::to_string(lags_.last);
    frame.rootAttributes =
        " data-lags=\"" + std::to_string(lags_.first) + ':' + std::to_string(lags_.first + lagSpan_) + "\"";
    frame.rootAttributes += " data-p=\"" + valueText(static_cast<std::int32_t>(scale_.low)) + ':' +
                            valueText(static_cast<std::int32_t>(scale_.high)) + "\"";
    frame.style = GRID_STYLE;
    // Room for the longest text the curves can take, so that it is never
    // moved as it grows; pages of it that are not written cost nothing.
    out_.reserve(out_.size() + static_cast<std::size_t>(count * count) * (PANEL_ROOM + lagCount() * POINT_ROOM / 2));
    beginDrawing(frame, out_);
    if (count > 0) drawAxes();
    for (int row = 0; row < count; ++row) {
      for (int column = 0; column < count; ++column) {
        drawPanel(MARGIN + column * PANEL_WIDTH, HEADING_HEIGHT + row * PANEL_HEIGHT,
                  states_[static_cast<std::size_t>(row)], states_[static_cast<std::size_t>(column)]);
      }
    }
    endDrawing(notes, notesTop, out_);
  }

 private:
  // Coordinates in units of the last decimal they are written with, rounded
  // to the nearest: x exactly, from whole numbers; y in double arithmetic,
  // which rounds alike on every platform.
  std::int64_t xOf(int left, int lag) const {
    return left * xScale_ + xOffsets_[static_cast<std::size_t>(lag - lags_.first)];
  }
  std::int64_t yOf(int top, std::int64_t units) const {
    return top * yScale_ + std::llround(static_cast<double>(scale_.high - units) * yPerUnit_);
  }

  void point(std::int64_t x, std::int64_t y) {
    appendScaled(out_, x, xDecimals_);
    out_ += ',';
    appendScaled(out_, y, yDecimals_);
  }

  // The axes every panel shares, defined once with the plot area's top left
  // corner at 0,0: rules and labels of the probability axis, ticks and
  // labels of the lag axis, and the axis names.
  void drawAxes() {
    const int left = 0;
    const int top = 0;
    const int bottom = PLOT_HEIGHT;
    out_ += "<defs>\n<g id=\"axes\">\n";
    for (const auto tick : valueTicks_) {
      const std::int64_t y = yOf(top, tick);
      out_ += "<path class=\"rule\" d=\"M";
      point(left * xScale_, y);
      out_ += "h";
      appendInteger(out_, PLOT_WIDTH);
      out_ += "\"/><text class=\"ylabel\" x=\"";
      appendInteger(out_, left - TICK_LENGTH - 2);
      out_ += "\" y=\"";
      appendScaled(out_, y + 7 * yScale_ / 2, yDecimals_);
      out_ += "\">";
      appendNumber(out_, toProbability(static_cast<std::int32_t>(tick)), 4);
      out_ += "</text>\n";
    }
    out_ += "<path class=\"tick\" d=\"";
    for (const auto tick : lagTicks_) {
      out_ += 'M';
      point(xOf(left, static_cast<int>(tick)), bottom * yScale_);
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
    out_ += "<text class=\"axis\" x=\"";
    appendInteger(out_, left + PLOT_WIDTH / 2);
    out_ += "\" y=\"";
    appendInteger(out_, bottom + TICK_LENGTH + 23);
    out_ += "\">lag</text>\n<text class=\"axis\" x=\"";
    appendInteger(out_, left - PLOT_LEFT + 8);
    out_ += "\" y=\"";
    appendInteger(out_, top + PLOT_HEIGHT / 2 + 3);
    out_ += "\">p</text>\n</g>\n</defs>\n";
  }

  // A panel: its title, the shared axes, the frame of its plot area and the
  // curve.
  void drawPanel(int panelX, int panelY, int fromState, int toState) {
    const std::string name = "p(" + std::to_string(fromState) + ',' + std::to_string(toState) + ')';
    const int left = panelX + PLOT_LEFT;
    const int top = panelY + PLOT_TOP;
    out_ += "<g class=\"panel\">\n<text class=\"ptitle\" x=\"";
    appendInteger(out_, left + PLOT_WIDTH / 2);
    out_ += "\" y=\"";
    appendInteger(out_, top - 7);
    out_ += "\">" + name + "</text>\n<use href=\"#axes\" x=\"";
    appendInteger(out_, left);
    out_ += "\" y=\"";
    appendInteger(out_, top);
    out_ += "\"/>\n<rect class=\"frame\" x=\"";
    appendInteger(out_, left);
    out_ += "\" y=\"";
    appendInteger(out_, top);
    out_ += "\" width=\"";
    appendInteger(out_, PLOT_WIDTH);
    out_ += "\" height=\"";
    appendInteger(out_, PLOT_HEIGHT);
    out_ += "\"/>\n";
    drawCurve(left, top, fromState, toState);
    out_ += "<title>" + name + "</title></path>\n</g>\n";
  }

  // The path of one curve, a subpath per run of values between gaps; a
  // run of a single value is a dot.
  void drawCurve(int left, int top, int fromState, int toState) {
    out_ += "<path class=\"curve\" d=\"";
    // The curve's values lie a lag's matrix apart in the table; they are
    // copied side by side first.
    const auto stride = static_cast<std::size_t>(table_.stateCount) * static_cast<std::size_t>(table_.stateCount);
    curve_.resize(lagCount());
    const std::int32_t* value = &table_.at(lags_.first, fromState, toState);
    for (auto& units : curve_) {
      units = *value;
      value += stride;
    }
    const std::span<const std::int32_t> curve(curve_);
    if (extent_.gaps == 0 || std::find(curve.begin(), curve.end(), MISSING_VALUE) == curve.end()) {
      drawRun(left, top, 0, curve);
      out_ += "\">";
      return;
    }
    bool firstRun = true;
    std::size_t runStart = 0;
    for (std::size_t k = 0; k <= curve.size(); ++k) {
      if (k < curve.size() && curve[k] != MISSING_VALUE) continue;
      if (k > runStart) {
        if (!firstRun) out_ += ' ';
        firstRun = false;
        drawRun(left, top, runStart, curve.subspan(runStart, k - runStart));
      }
      runStart = k + 1;
    }
    out_ += "\">";
  }

  // One subpath through the points of a run of values without gaps that
  // starts at the given position among the lags; a run of one value is a
  // dot.
  void drawRun(int left, int top, std::size_t start, std::span<const std::int32_t> run) {
    const auto& kept = thinner_.keptPoints(run);
    runText_.resize(std::max(runText_.size(), kept.size() * POINT_ROOM + 4));
    char* text = runText_.data();
    *text++ = 'M';
    for (const std::size_t k : kept) {
      text = writeScaled(text, left * xScale_ + xOffsets_[start + k], xDecimals_);
      *text++ = ',';
      text = writeScaled(text, yOf(top, run[k]), yDecimals_);
      *text++ = ' ';
    }
    --text;  // the blank after the last point
    if (kept.size() == 1) {
      *text++ = 'h';
      *text++ = '0';
    }
    out_.append(runText_.data(), text);
  }

  std::size_t lagCount() const { return static_cast<std::size_t>(lags_.last - lags_.first + 1); }

  const TransitionTable& table_;
  const std::vector<int>& states_;
  LagRange lags_;
  std::string& out_;
  Extent extent_;
  ValueScale scale_;
  int lagSpan_ = 1;
  std::int64_t xScale_ = 1;
  std::int64_t yScale_ = 1;
  double yPerUnit_ = 1;
  std::vector<std::int64_t> xOffsets_;
  int xDecimals_ = 0;
  int yDecimals_ = 0;
  std::vector<std::int64_t> lagTicks_;
  std::vector<std::int64_t> valueTicks_;
  std::vector<std::int32_t> curve_;
  std::vector<char> runText_;
  CurveThinner thinner_;
};

}  // namespace

void drawGrid(const TransitionTable& table, const std::vector<int>& states, LagRange lags, std::string& out) {
  GridDrawing(table, states, lags, out).draw();
}

}  // namespace lagplot
