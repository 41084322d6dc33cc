// The command line of lagplot: what to draw, from which table, to where. The
// parser knows nothing of the table; choices that depend on it (a state
// beyond the table's last, a lag range past its end) are checked once the
// table is read, by checkAgainstTable.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parser.h"
#include "cli/program.h"
#include "lagplot/reading/table.h"
#include "lagplot/views/view_choices.h"
#include "lagtable/table_layout.h"

namespace lagplot {

enum class View { GRID, HEATMAP, CSV, GRAPH, PAGE };

struct Options {
  View view = View::GRID;
  std::string tablePath = lagtable::OUTPUT_FILE;    // or "-", standard input
  std::optional<std::string> outputPath;            // nothing or "-": standard output
  std::optional<LagRange> lags;                     // --lags A:B
  std::optional<std::vector<int>> states;           // --states LIST, ascending, each once
  int heatmapLag = 0;                               // --heatmap LAG
  GridScale scale = GridScale::FREE;                // --scale unit|shared|free
  int period = 1;                                   // --period K
  bool periodOfChain = false;                       // --period auto: the chain's own
  std::optional<std::string> observedPath;          // --observed FILE
  std::optional<std::string> labelPath;             // --labels FILE, lagfit's state map
  ColourRange range;                                // --range auto|unit|LO:HI
  bool drawGraph = false;                           // --graph: the graph as SVG, drawn by Graphviz
  std::optional<std::string> dotPath;               // --dot FILE: the graph's DOT text
  std::int32_t smallestEdge = UNITS_PER_ONE / 100;  // --min-p P, in units
  std::optional<std::string> transitionPath;        // --tpm FILE: the one-step matrix
  bool waitForWriter = false;                       // --wait: for a run of lagtable that writes the table
};

// The most states a grid draws: 144 panels are about as many as a screen or
// a page shows legibly.
constexpr int MAX_GRID_STATES = 12;

// lagplot's name, synopsis, options and help.
const cli::ProgramInterface& lagplotProgram();

// The options of a run from its parsed command line; throws cli::UsageError.
Options optionsFrom(const cli::ParsedArguments& arguments);

// "1,3-5" gives 1, 3, 4, 5; throws cli::UsageError.
std::vector<int> parseStateList(std::string_view list);

// Throws cli::UsageError where the options ask for what the table does not
// hold, or for more phases than it has states.
void checkAgainstTable(const Options& options, const TransitionTable& table);

// The states a view draws: those asked for, or all of the table's.
std::vector<int> chosenStates(const Options& options, const TransitionTable& table);
// The lags a grid or listing covers: those asked for, or all of the table's.
LagRange chosenLags(const Options& options, const TransitionTable& table);

}  // namespace lagplot
