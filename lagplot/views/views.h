// The three things lagplot can make of a table: the grid of transition
// curves, the heat map of one lag, and the long listing. Each appends its
// whole text to the output; the states and lags are those the options chose
// and checkAgainstTable accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lagplot/chain/chain_classes.h"
#include "lagplot/chain/one_step_matrix.h"
#include "lagplot/reading/lag_table.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

// One panel per (from, to) pair of the states, p against the lag.
void drawGrid(const LagTable& table, const std::vector<int>& states, LagRange lags, const GridChoices& choices,
              std::string& out);

// The matrix of one lag among the states, as cells of the colour map, the
// states labelled by their names where names were given.
void drawHeatmap(const LagTable& table, const std::vector<int>& states, int lag, const ColourRange& range,
                 const StateNames& names, std::string& out);

// What the graph draws besides the chain: its smallest edge, and the names.
struct GraphChoices {
  std::int32_t smallestEdge = UNITS_PER_ONE / 100;  // in units
  const StateNames& names;
};

// The one-step chain among the states as a directed graph in DOT, for
// Graphviz's dot to lay out and draw.
void writeDot(const OneStepMatrix& chain, const ChainClasses& classes, const std::vector<int>& states,
              const GraphChoices& choices, std::string& out);

// The transitions among the states that the graph draws as edges: p above
// 0 and at least smallestEdge (in units).
std::size_t edgesOfGraph(const OneStepMatrix& chain, const std::vector<int>& states, std::int32_t smallestEdge);
// The least smallest edge, in units, that leaves at most most edges.
std::int32_t smallestEdgeLeaving(const OneStepMatrix& chain, const std::vector<int>& states, std::size_t most);

// The header "lag,from,to,p" and one line per value, the states by their
// names where names were given; drain is called with the text so far
// whenever it grows long, and once at the end.
void writeCsv(const LagTable& table, const std::vector<int>& states, LagRange lags, const StateNames& names,
              std::string& out, const std::function<void(std::string&)>& drain);

}  // namespace lagplot
