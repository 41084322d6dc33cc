// The three things lagplot can make of a table: the grid of transition
// curves, the heat map of one lag, and the long listing. Each appends its
// whole text to the output; the states and lags are those the options chose
// and checkAgainstTable accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "lagplot/reading/table.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

// One panel per (from, to) pair of the states, p against the lag.
void drawGrid(const TransitionTable& table, const std::vector<int>& states, LagRange lags, const GridChoices& choices,
              std::string& out);

// The matrix of one lag among the states, as cells of the colour map.
void drawHeatmap(const TransitionTable& table, const std::vector<int>& states, int lag, const ColourRange& range,
                 std::string& out);

// The header "lag,from,to,p" and one line per value, the states by their
// names where names were given; drain is called with the text so far
// whenever it grows long, and once at the end.
void writeCsv(const TransitionTable& table, const std::vector<int>& states, LagRange lags, const StateNames& names,
              std::string& out, const std::function<void(std::string&)>& drain);

}  // namespace lagplot
