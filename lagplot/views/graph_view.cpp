// The one-step chain as a directed graph, in Graphviz's DOT language: a node
// for each state, named as the state map names it (shortened past a width,
// whole in its tooltip), and an edge for each transition of p at least the
// smallest asked for, as wide as p is large and labelled with p as the
// table shows it. The kinds of states are told apart by colour, with a
// legend: each closed class of more than one state is a box of its own
// colour, an absorbing state a double circle, a transient state grey with a
// dashed outline. Closed classes beyond the palette's colours take them
// again; their boxes and labels keep them apart. The same chain gives the
// same text on every platform.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "lagplot/drawing/svg_text.h"
#include "lagplot/drawing/text_measure.h"
#include "lagplot/views/views.h"

namespace lagplot {
namespace {

// A node's label is shortened past this width at the nodes' font size.
constexpr int WIDEST_NODE_LABEL = 150;
constexpr TextFace NODE_FACE{12, false};
constexpr int WIDEST_LEGEND_LINE = 420;
constexpr TextFace LEGEND_FACE{10, false};
// Edge widths in tenths of a point: the thinnest, plus this much more at p = 1.
constexpr std::int64_t THINNEST_EDGE = 6;
constexpr std::int64_t EDGE_WIDTH_AT_ONE = 44;

struct KindColours {
  const char* fill;
  const char* line;
};
constexpr KindColours CLOSED_CLASS_COLOURS[] = {{"#cfe0f5", "#1f5fa8"}, {"#cfeccf", "#2a8a3a"}, {"#e6d3ee", "#8a3fa0"},
                                                {"#c8ecec", "#138a8a"}, {"#f6d0e4", "#b8327a"}, {"#e8e8c0", "#6e6e12"}};
constexpr KindColours ABSORBING_COLOURS{"#f8d2b0", "#c45a00"};
constexpr KindColours TRANSIENT_COLOURS{"#f2f2f2", "#888888"};

double entryOf(const OneStepMatrix& chain, int i, int j) {
  return chain.matrix(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - 1));
}

// Drawn where p is at least the smallest edge: exactly, for the file's
// values, since a quotient of whole numbers is the double nearest to the
// decimal the option gave, as the file's values are to theirs.
bool drawnAsEdge(const OneStepMatrix& chain, int i, int j, std::int32_t smallestEdge) {
  const double p = entryOf(chain, i, j);
  return p > 0 && p >= static_cast<double>(smallestEdge) / UNITS_PER_ONE;
}

// Text inside a DOT string, whose escapes begin with a backslash.
void appendInside(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
}

void appendQuoted(std::string& out, std::string_view text) {
  out += '"';
  appendInside(out, text);
  out += '"';
}

// A probability as the option gave it: "0.01", "0.005".
std::string probabilityText(std::int32_t units) {
  std::string text;
  appendNumber(text, toProbability(units), 4);
  return text;
}

std::string nodeName(int state) { return "s" + std::to_string(state); }

// "1, 3-7, 9": the states of a class, counted from 1, runs of three or more
// from their first to their last.
std::string stateList(const std::vector<std::size_t>& states) {
  std::string text;
  for (std::size_t k = 0; k < states.size();) {
    std::size_t end = k + 1;
    while (end < states.size() && states[end] == states[end - 1] + 1) ++end;
    text += (text.empty() ? "" : ", ") + std::to_string(states[k] + 1);
    if (end - k >= 3) {
      text += '-' + std::to_string(states[end - 1] + 1);
      k = end;
    } else {
      ++k;
    }
  }
  return text;
}

class GraphText {
 public:
  GraphText(const OneStepMatrix& chain, const ChainClasses& classes, const std::vector<int>& states,
            const GraphChoices& choices, std::string& out)
      : chain_(chain), classes_(classes), states_(states), choices_(choices), out_(out) {
    const auto& all = classes.structure.classes;
    for (std::size_t k = 0; k < all.size(); ++k) {
      if (all[k].closed && all[k].states.size() > 1) closedNumber_.emplace_back(k, closedNumber_.size() + 1);
    }
  }

  void write() {
    std::size_t hidden = 0;
    for (const int i : states_) {
      for (const int j : states_) hidden += isEdge(i, j) && !shownAsEdge(i, j) ? 1 : 0;
    }
    out_ +=
        "digraph chain {\n  graph [fontname=\"sans-serif\", fontsize=14, labelloc=t, labeljust=l, "
        "rankdir=LR, nodesep=0.35, ranksep=0.7, label=\"";
    // Each line of the heading ends left-justified.
    for (const auto& line : heading(hidden)) {
      appendInside(out_, line);
      out_ += "\\l";
    }
    out_ +=
        "\"];\n  node [fontname=\"sans-serif\", fontsize=12, shape=ellipse, style=filled, penwidth=1.2];\n"
        "  edge [fontname=\"sans-serif\", fontsize=10, arrowsize=0.7, color=\"#555555\"];\n";
    writeNodes();
    writeEdges();
    writeLegend();
    out_ += "}\n";
  }

 private:
  // A transition of the chain: p above 0, as lagcheck's classes count it.
  bool isEdge(int i, int j) const { return entryOf(chain_, i, j) > 0; }
  std::int32_t shown(int i, int j) const {
    return chain_.shown[static_cast<std::size_t>(i - 1) * chain_.matrix.order + static_cast<std::size_t>(j - 1)];
  }
  bool shownAsEdge(int i, int j) const { return drawnAsEdge(chain_, i, j, choices_.smallestEdge); }

  std::vector<std::string> heading(std::size_t hidden) const {
    std::vector<std::string> lines{"one-step transition probabilities of " + chain_.source + ": edges of p \u2265 " +
                                   probabilityText(choices_.smallestEdge)};
    if (chain_.rounded) lines.emplace_back("(P to 4 decimals: the classes take the entries it shows above 0)");
    if (hidden > 0) {
      lines.push_back(std::to_string(hidden) + (hidden == 1 ? " transition" : " transitions") + " of p below " +
                      probabilityText(choices_.smallestEdge) + " not drawn");
    }
    return lines;
  }

  const lagcheck::StateRole& roleOf(int state) const { return classes_.roles[static_cast<std::size_t>(state - 1)]; }

  // The number of a closed class of more than one state in the legend, from 1.
  std::size_t closedNumberOf(std::size_t classIndex) const {
    const auto found = std::find_if(closedNumber_.begin(), closedNumber_.end(),
                                    [&](const auto& entry) { return entry.first == classIndex; });
    return found->second;
  }

  const KindColours& coloursOf(int state) const {
    const auto& role = roleOf(state);
    switch (role.kind) {
      case lagcheck::StateKind::ABSORBING:
        return ABSORBING_COLOURS;
      case lagcheck::StateKind::RECURRENT:
        return CLOSED_CLASS_COLOURS[(closedNumberOf(role.classIndex) - 1) % std::size(CLOSED_CLASS_COLOURS)];
      case lagcheck::StateKind::TRANSIENT:
        break;
    }
    return TRANSIENT_COLOURS;
  }

  std::string kindText(int state) const {
    const auto& role = roleOf(state);
    switch (role.kind) {
      case lagcheck::StateKind::ABSORBING:
        return "absorbing";
      case lagcheck::StateKind::RECURRENT:
        return "recurrent, in closed class " + std::to_string(closedNumberOf(role.classIndex)) + " (period " +
               std::to_string(role.period) + ")";
      case lagcheck::StateKind::TRANSIENT:
        break;
    }
    return "transient";
  }

  void writeNode(int state, const char* indent) {
    const KindColours& colours = coloursOf(state);
    const std::string whole = choices_.names.shown(state);
    out_ += indent + nodeName(state) + " [label=";
    appendQuoted(out_, fitToWidth(whole, WIDEST_NODE_LABEL, NODE_FACE));
    out_ += ", tooltip=";
    appendQuoted(
        out_, "state " + std::to_string(state) + (choices_.names.given() ? ", " + whole : "") + ": " + kindText(state));
    out_ += std::string(", fillcolor=\"") + colours.fill + "\", color=\"" + colours.line + "\"";
    if (roleOf(state).kind == lagcheck::StateKind::ABSORBING) out_ += ", shape=doublecircle";
    if (roleOf(state).kind == lagcheck::StateKind::TRANSIENT) out_ += ", style=\"filled,dashed\"";
    out_ += "];\n";
  }

  // The closed classes of more than one state each in a box, then the
  // other states.
  void writeNodes() {
    for (const auto& [classIndex, number] : closedNumber_) {
      const auto& members = classes_.structure.classes[classIndex];
      std::vector<int> drawn;
      for (const std::size_t state : members.states) {
        if (std::binary_search(states_.begin(), states_.end(), static_cast<int>(state) + 1)) {
          drawn.push_back(static_cast<int>(state) + 1);
        }
      }
      if (drawn.empty()) continue;
      const KindColours& colours = CLOSED_CLASS_COLOURS[(number - 1) % std::size(CLOSED_CLASS_COLOURS)];
      out_ += "  subgraph cluster_class" + std::to_string(number) + " {\n    label=";
      appendQuoted(out_, "closed class " + std::to_string(number));
      out_ += std::string(";\n    style=rounded; color=\"") + colours.line + "\"; fontcolor=\"" + colours.line +
              "\"; fontsize=11;\n";
      for (const int state : drawn) writeNode(state, "    ");
      out_ += "  }\n";
    }
    for (const int state : states_) {
      if (roleOf(state).kind != lagcheck::StateKind::RECURRENT) writeNode(state, "  ");
    }
  }

  void writeEdges() {
    for (const int i : states_) {
      for (const int j : states_) {
        if (!shownAsEdge(i, j)) continue;
        const std::int32_t units = shown(i, j);
        const std::string value = units > 0 ? valueText(units) : "<0.0001";
        const std::int64_t within = std::clamp<std::int64_t>(units, 0, UNITS_PER_ONE);
        const std::int64_t tenths = THINNEST_EDGE + (EDGE_WIDTH_AT_ONE * within + UNITS_PER_ONE / 2) / UNITS_PER_ONE;
        out_ += "  " + nodeName(i) + " -> " + nodeName(j) + " [label=";
        appendQuoted(out_, value);
        out_ += ", penwidth=";
        appendScaled(out_, tenths, 1);
        out_ += ", tooltip=";
        std::string tip = "p(" + std::to_string(i) + ',' + std::to_string(j) + ") = " + value;
        if (choices_.names.given()) tip += ", from " + choices_.names.shown(i) + " to " + choices_.names.shown(j);
        appendQuoted(out_, tip);
        out_ += "];\n";
      }
    }
  }

  // A table of the kinds that the drawn states have, each in its colours.
  void writeLegend() {
    std::vector<std::string> rows;
    const auto row = [&](const KindColours& colours, const std::string& text) {
      std::string cell = std::string("<tr><td bgcolor=\"") + colours.fill + "\" color=\"" + colours.line + "\">";
      appendEscaped(cell, text);
      rows.push_back(cell + "</td></tr>");
    };
    for (const auto& [classIndex, number] : closedNumber_) {
      const auto& members = classes_.structure.classes[classIndex];
      row(CLOSED_CLASS_COLOURS[(number - 1) % std::size(CLOSED_CLASS_COLOURS)],
          fitToWidth("closed class " + std::to_string(number) + ", period " + std::to_string(members.period) +
                         ": states " + stateList(members.states),
                     WIDEST_LEGEND_LINE, LEGEND_FACE));
    }
    const auto anyOf = [&](lagcheck::StateKind kind) {
      return std::any_of(states_.begin(), states_.end(), [&](int state) { return roleOf(state).kind == kind; });
    };
    if (anyOf(lagcheck::StateKind::ABSORBING)) row(ABSORBING_COLOURS, "absorbing (double circle)");
    if (anyOf(lagcheck::StateKind::TRANSIENT)) row(TRANSIENT_COLOURS, "transient (dashed)");
    if (rows.empty()) return;
    out_ +=
        "  legend [shape=plain, style=solid, fontsize=10, label=<<table border=\"0\" cellborder=\"1\" "
        "cellspacing=\"3\" "
        "cellpadding=\"4\">";
    for (const auto& text : rows) out_ += text;
    out_ += "</table>>];\n";
  }

  const OneStepMatrix& chain_;
  const ChainClasses& classes_;
  const std::vector<int>& states_;
  const GraphChoices& choices_;
  std::string& out_;
  // For each closed class of more than one state, its index and its number
  // in the drawing, in the order of their first states.
  std::vector<std::pair<std::size_t, std::size_t>> closedNumber_;
};

}  // namespace

void writeDot(const OneStepMatrix& chain, const ChainClasses& classes, const std::vector<int>& states,
              const GraphChoices& choices, std::string& out) {
  GraphText(chain, classes, states, choices, out).write();
}

std::size_t edgesOfGraph(const OneStepMatrix& chain, const std::vector<int>& states, std::int32_t smallestEdge) {
  std::size_t count = 0;
  for (const int i : states) {
    for (const int j : states) count += drawnAsEdge(chain, i, j, smallestEdge) ? 1 : 0;
  }
  return count;
}

std::int32_t smallestEdgeLeaving(const OneStepMatrix& chain, const std::vector<int>& states, std::size_t most) {
  // The count falls as the smallest edge grows: the least that leaves few
  // enough lies between too few (low) and enough (high).
  std::int32_t low = -1;
  std::int32_t high = UNITS_PER_ONE + 1;
  while (high - low > 1) {
    const std::int32_t middle = low + (high - low) / 2;
    (edgesOfGraph(chain, states, middle) <= most ? high : low) = middle;
  }
  return high;
}

}  // namespace lagplot
