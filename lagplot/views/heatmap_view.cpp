// The heat map of one lag: the matrix p(i,j) as a square of cells, rows for
// the from-state and columns for the to-state, each coloured by its value on
// the sequential colour map, with a titled colour bar that gives the scale.
// The colours span the lag's own values, 0 to 1, or a range asked for
// (view_choices.h); a value outside the range takes the colour of its end.
// A cell that did not fit its field in the table is left white. With the
// states' names, the rows are labelled by them and the columns by them
// upright, shortened with an ellipsis past a width, and each cell's title
// names both states whole.
#include <algorithm>
#include <cstdint>

#include "lagplot/drawing/colour_map.h"
#include "lagplot/drawing/svg_document.h"
#include "lagplot/drawing/svg_text.h"
#include "lagplot/drawing/text_measure.h"
#include "lagplot/views/views.h"

namespace lagplot {
namespace {

constexpr int MATRIX_PIXELS = 640;  // the width that the cells aim to fill
constexpr int SMALLEST_CELL = 8;
constexpr int LARGEST_CELL = 48;
constexpr int LABELLED_CELL = 14;  // cells at least this big have a label each
constexpr int LABEL_EVERY = 5;     // otherwise every fifth
constexpr int ROW_LABEL_WIDTH = 44;
constexpr int COLUMN_LABEL_HEIGHT = 30;
constexpr int AXIS_TITLE_BAND = 14;  // beside the names, for the axis titles
constexpr int LABEL_GAP = 4;         // between a label and the cells
constexpr int WIDEST_NAME = 120;     // names are shortened past this
constexpr int BAR_GAP = 24;
constexpr int BAR_WIDTH = 16;
constexpr int BAR_LABEL_GAP = 7;
constexpr int BAR_LABEL_WIDTH = 52;
constexpr int SMALLEST_BAR = 160;
constexpr int BAR_STOPS = 16;
constexpr int MAX_BAR_INTERVALS = 4;

const char* const HEATMAP_STYLE =
    ".gap{fill:#fff;stroke:#bbb;stroke-width:.5}\n"
    ".frame{fill:none;stroke:#888;stroke-width:.6}\n"
    ".tick{stroke:#888;stroke-width:.6}\n"
    ".row{text-anchor:end}\n.column{text-anchor:middle}\n.axis{fill:#444;text-anchor:middle}\n"
    ".cname{text-anchor:start}\n"
    ".bartitle{font-weight:bold}\n";

std::string cellName(int fromState, int toState) {
  return "p(" + std::to_string(fromState) + ',' + std::to_string(toState) + ')';
}

class HeatmapDrawing {
 public:
  HeatmapDrawing(const LagTable& table, const std::vector<int>& states, int lag, const ColourRange& range,
                 const StateNames& names, std::string& out)
      : table_(table), states_(states), lag_(lag), range_(range), names_(names), out_(out) {
    const int count = static_cast<int>(states.size());
    cell_ = count == 0 ? LARGEST_CELL : std::clamp(MATRIX_PIXELS / count, SMALLEST_CELL, LARGEST_CELL);
    side_ = count * cell_;
    findLabels();
    left_ = MARGIN + (names_.given() ? AXIS_TITLE_BAND + nameRoom_ + LABEL_GAP : ROW_LABEL_WIDTH);
    barLeft_ = left_ + side_ + BAR_GAP;
    barHeight_ = std::max(side_, SMALLEST_BAR);
    findScale();
  }

  void draw() {
    std::vector<std::string> notes;
    if (states_.empty()) notes.emplace_back("The table has no states: there is nothing to draw.");
    if (gaps_ > 0) {
      notes.push_back(std::to_string(gaps_) + (gaps_ == 1 ? " value" : " values") +
                      " did not fit the table's field (shown there as *******): white cells.");
    }
    if (outside_ > 0) {
      notes.push_back(std::to_string(outside_) + (outside_ == 1 ? " value lies" : " values lie") +
                      " outside the colour range: the colour of its nearest end.");
    }
    DrawingFrame frame;
    int barLabelWidth = BAR_LABEL_WIDTH;
    for (const auto tick : ticks_)
      barLabelWidth = std::max(barLabelWidth, BAR_LABEL_GAP + textWidth(tickText(tick), LABEL_FACE));
    frame.width = std::max(MIN_DRAWING_WIDTH, barLeft_ + BAR_WIDTH + barLabelWidth + MARGIN);
    frame.title = "transition probabilities p(i,j) at lag " + std::to_string(lag_);
    frame.subtitle = std::string("rows: from state i; columns: to state j; colours ") + rangeDescription();
    top_ = headingHeight(frame) + (names_.given() ? AXIS_TITLE_BAND + nameRoom_ + LABEL_GAP : COLUMN_LABEL_HEIGHT);
    const int notesTop = top_ + barHeight_ + 12;
    frame.height = notesTop + notesHeight(notes, frame.width) + MARGIN;
    frame.rootAttributes = " data-lag=\"" + std::to_string(lag_) + "\" data-p=\"" +
                           valueText(static_cast<std::int32_t>(low_)) + ':' +
                           valueText(static_cast<std::int32_t>(high_)) + "\"";
    frame.style = HEATMAP_STYLE;
    beginDrawing(frame, out_);
    drawLabels();
    drawCells();
    drawColourBar();
    endDrawing(notes, notesTop, frame.width, out_);
  }

 private:
  const char* rangeDescription() const {
    switch (range_.kind) {
      case ColourRangeKind::AUTO:
        return "from the lowest to the highest value, in whole steps of the bar";
      case ColourRangeKind::UNIT:
        return "from 0 to 1";
      case ColourRangeKind::GIVEN:
        break;
    }
    return "over the range asked for";
  }

  // The range of the colours. From the lag's own values it is widened to
  // whole steps of the colour bar, so that the bar labels both ends and the
  // cells use nearly the whole colour map, even where the values lie close
  // together; a given range is taken as it stands, and the bar labels its
  // ends besides its steps.
  void findScale() {
    std::int32_t lowest = INT32_MAX;
    std::int32_t highest = INT32_MIN;
    for (const int i : states_) {
      for (const int j : states_) {
        const auto value = table_.at(lag_, i, j);
        if (value == MISSING_VALUE) {
          ++gaps_;
          continue;
        }
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
      }
    }
    if (range_.kind == ColourRangeKind::AUTO) {
      if (lowest > highest) {  // no values at all
        lowest = 0;
        highest = UNITS_PER_ONE;
      }
      step_ = tickStep(std::max(highest - lowest, 1), MAX_BAR_INTERVALS);
      low_ = roundDownTo(lowest, step_);
      high_ = roundUpTo(highest, step_);
      if (high_ == low_) high_ = low_ + step_;
      ticks_ = ticksBetween(low_, high_, step_);
      return;
    }
    low_ = range_.kind == ColourRangeKind::UNIT ? 0 : range_.low;
    high_ = range_.kind == ColourRangeKind::UNIT ? UNITS_PER_ONE : range_.high;
    step_ = tickStep(high_ - low_, MAX_BAR_INTERVALS);
    // The ends, and the steps between them that lie at least half a step
    // from either.
    std::vector<std::int64_t> inner = ticksBetween(low_, high_, step_);
    std::erase_if(inner, [&](std::int64_t tick) { return 2 * (tick - low_) < step_ || 2 * (high_ - tick) < step_; });
    ticks_.assign(inner.size() + 2, low_);
    std::copy(inner.begin(), inner.end(), ticks_.begin() + 1);
    ticks_.back() = high_;
    for (const int i : states_) {
      for (const int j : states_) {
        const auto value = table_.at(lag_, i, j);
        outside_ += value != MISSING_VALUE && (value < low_ || value > high_) ? 1 : 0;
      }
    }
  }

  bool labelled(std::size_t position) const {
    return cell_ >= LABELLED_CELL || position == 0 || (position + 1) % LABEL_EVERY == 0;
  }

  // The names the labels show, each at most WIDEST_NAME wide, and the room
  // the widest of them takes.
  void findLabels() {
    if (!names_.given()) return;
    for (std::size_t p = 0; p < states_.size(); ++p) {
      labels_.push_back(labelled(p) ? fitToWidth(names_.shown(states_[p]), WIDEST_NAME, LABEL_FACE) : std::string());
      nameRoom_ = std::max(nameRoom_, textWidth(labels_.back(), LABEL_FACE));
    }
  }

  // A state's label, with the whole name as its tooltip where it is shortened.
  void appendLabel(std::size_t position) {
    if (!names_.given()) {
      appendInteger(out_, states_[position]);
      return;
    }
    appendEscaped(out_, labels_[position]);
    const std::string whole = names_.shown(states_[position]);
    if (labels_[position] != whole) {
      out_ += "<title>";
      appendEscaped(out_, whole);
      out_ += "</title>";
    }
  }

  void drawLabels() {
    for (std::size_t p = 0; p < states_.size(); ++p) {
      if (!labelled(p)) continue;
      const int centre = static_cast<int>(p) * cell_ + cell_ / 2;
      out_ += "<text class=\"row\" x=\"";
      appendInteger(out_, left_ - LABEL_GAP);
      out_ += "\" y=\"";
      appendInteger(out_, top_ + centre + 3);
      out_ += "\">";
      appendLabel(p);
      if (names_.given()) {
        // Upright, reading upwards from just above the cells.
        out_ += "</text><text class=\"cname\" transform=\"translate(";
        appendInteger(out_, left_ + centre + 3);
        out_ += ',';
        appendInteger(out_, top_ - LABEL_GAP);
        out_ += ") rotate(-90)\">";
      } else {
        out_ += "</text><text class=\"column\" x=\"";
        appendInteger(out_, left_ + centre);
        out_ += "\" y=\"";
        appendInteger(out_, top_ - 4);
        out_ += "\">";
      }
      appendLabel(p);
      out_ += "</text>\n";
    }
    out_ += "<text class=\"axis\" x=\"";
    appendInteger(out_, left_ + side_ / 2);
    out_ += "\" y=\"";
    appendInteger(out_, names_.given() ? top_ - LABEL_GAP - nameRoom_ - 4 : top_ - 18);
    out_ += "\">to state j</text>\n<text class=\"axis\" transform=\"rotate(-90)\" x=\"";
    appendInteger(out_, -(top_ + side_ / 2));
    out_ += "\" y=\"";
    appendInteger(out_, MARGIN + 8);
    out_ += "\">from state i</text>\n";
  }

  // The nearest entry of the colour map, halves up.
  int colourIndex(std::int64_t units) const {
    const std::int64_t range = high_ - low_;
    const std::int64_t inRange = std::clamp(units, low_, high_);
    return static_cast<int>(((inRange - low_) * 2 * (COLOUR_COUNT - 1) + range) / (2 * range));
  }

  void drawCells() {
    for (std::size_t row = 0; row < states_.size(); ++row) {
      for (std::size_t column = 0; column < states_.size(); ++column) {
        const int i = states_[row];
        const int j = states_[column];
        const auto value = table_.at(lag_, i, j);
        beginRectangle(out_, "", left_ + static_cast<int>(column) * cell_, top_ + static_cast<int>(row) * cell_, cell_,
                       cell_);
        if (value == MISSING_VALUE) {
          out_ += " class=\"gap";
        } else {
          out_ += " fill=\"";
          out_ += colourAt(colourIndex(value));
        }
        out_ += "\"><title>" + cellName(i, j) + " = ";
        appendValueText(out_, value);
        if (value == MISSING_VALUE) out_ += " (did not fit)";
        if (names_.given()) {
          out_ += ", from ";
          appendEscaped(out_, names_.shown(i));
          out_ += " to ";
          appendEscaped(out_, names_.shown(j));
        }
        out_ += "</title></rect>\n";
      }
    }
    if (!states_.empty()) {
      appendFrame(out_, left_, top_, side_, side_);
    }
  }

  // The colour map from the scale's low end at the bottom to its high end at
  // the top, with its title above and the scale's ticks on its right.
  void drawColourBar() {
    out_ += "<text class=\"bartitle\" x=\"";
    appendInteger(out_, barLeft_);
    out_ += "\" y=\"";
    appendInteger(out_, top_ - 8);
    out_ += "\">p(i,j)</text>\n";
    out_ += "<defs><linearGradient id=\"colour-map\" x1=\"0\" y1=\"1\" x2=\"0\" y2=\"0\">\n";
    for (int stop = 0; stop <= BAR_STOPS; ++stop) {
      out_ += "<stop offset=\"";
      appendNumber(out_, static_cast<double>(stop) / BAR_STOPS, 4);
      out_ += "\" stop-color=\"";
      out_ += colourAt(stop * (COLOUR_COUNT - 1) / BAR_STOPS);
      out_ += "\"/>\n";
    }
    out_ += "</linearGradient></defs>\n";
    beginRectangle(out_, "", barLeft_, top_, BAR_WIDTH, barHeight_);
    out_ += " fill=\"url(#colour-map)\"/>\n";
    for (const auto tick : ticks_) {
      const double y = top_ + static_cast<double>(high_ - tick) * barHeight_ / static_cast<double>(high_ - low_);
      out_ += "<path class=\"tick\" d=\"M";
      appendInteger(out_, barLeft_ + BAR_WIDTH);
      out_ += ',';
      appendNumber(out_, y, 2);
      out_ += "h4\"/><text x=\"";
      appendInteger(out_, barLeft_ + BAR_WIDTH + BAR_LABEL_GAP);
      out_ += "\" y=\"";
      appendNumber(out_, y + 3.5, 2);
      out_ += "\">" + tickText(tick) + "</text>\n";
    }
  }

  static std::string tickText(std::int64_t tick) {
    std::string text;
    appendNumber(text, toProbability(static_cast<std::int32_t>(tick)), 4);
    return text;
  }

  const LagTable& table_;
  const std::vector<int>& states_;
  int lag_;
  const ColourRange& range_;
  const StateNames& names_;
  std::string& out_;
  std::vector<std::string> labels_;  // the names shown, for each state drawn, with names
  int nameRoom_ = 0;                 // the width of the widest of them
  int cell_ = 0;
  int side_ = 0;
  int left_ = 0;
  int top_ = 0;
  int barLeft_ = 0;
  int barHeight_ = 0;
  int gaps_ = 0;
  int outside_ = 0;  // values outside a range of 0 to 1 or one asked for
  std::int64_t low_ = 0;
  std::int64_t high_ = UNITS_PER_ONE;
  std::int64_t step_ = 1;
  std::vector<std::int64_t> ticks_;
};

}  // namespace

void drawHeatmap(const LagTable& table, const std::vector<int>& states, int lag, const ColourRange& range,
                 const StateNames& names, std::string& out) {
  HeatmapDrawing(table, states, lag, range, names, out).draw();
}

}  // namespace lagplot
