// lagplot's command line: its options for the companions' parser
// (cli/option_parser.h), the values they take, and the checks against the
// table once it is read.
#include "lagplot/options.h"

#include <algorithm>
#include <charconv>

#include "cli/errors.h"
#include "cli/streams.h"

namespace lagplot {

using cli::UsageError;

namespace {

// A count or number from the command line: digits only, of a size that
// leaves room for arithmetic on it.
int parseNumber(std::string_view text, std::string_view what) {
  // An inclusive ceiling: 1000000 passes and 1000001 is refused. It also bounds how many states
  // one range such as 1-1000000 can add in parseStateList.
  constexpr int LARGEST = 1'000'000;
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  const bool allDigits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The tests cover different inputs. from_chars takes a leading minus, so "-3" is stopped by
  // allDigits; "4294967296" is all digits but does not fit an int, which leaves value at 0 and
  // shows in result.ec alone. Without the ec test it would pass as 0.
  if (text.empty() || !allDigits || result.ptr != end || result.ec != std::errc() || value > LARGEST) {
    throw UsageError("invalid " + std::string(what) + " '" + std::string(text) + "'");
  }
  return value;
}

// Splits at the first colon and leaves the rest to parseNumber, so "1:2:3" fails on "2:3" and "5:"
// on an empty last lag. Both ends belong to the range.
LagRange parseLagRange(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    throw UsageError("--lags wants A:B, for example 0:100, not '" + std::string(text) + "'");
  LagRange range{parseNumber(text.substr(0, colon), "first lag"), parseNumber(text.substr(colon + 1), "last lag")};
  // Equal ends are refused as well: "5:5" is an error, so a range from the command line spans at
  // least two lags.
  if (range.first >= range.last) {
    throw UsageError("--lags " + std::string(text) + ": the first lag must be below the last");
  }
  return range;
}

// A value of the table's kind from the command line: an optional minus,
// digits, and at most four decimals after a point (".5" as the table
// writes it, or "0.5"); in ten-thousandths. option names the option in
// messages.
std::int32_t parseUnits(std::string_view text, std::string_view option) {
  // The bound in ten-thousandths, 10000000. It is checked after the decimals are added, so "1000"
  // passes and "1000.0001", which gives 10000001, does not.
  constexpr std::int64_t LARGEST = 1000LL * UNITS_PER_ONE;
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  const auto point = digits.find('.');
  // Without a point, find gives npos and substr(0, npos) takes the whole text, so "12" has whole
  // "12" and empty decimals.
  const std::string_view whole = digits.substr(0, point);
  const std::string_view decimals = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  const auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // One side of the point may be empty but not both, and a point must be followed by a digit: ".5"
  // and "12" pass, while "5.", "." and a lone "-" do not. A second point lands in decimals and
  // fails allDigits. Four digits before the point keep the sum below at 99999999 or less.
  const bool wellFormed = (!whole.empty() || !decimals.empty()) && whole.size() <= 4 && allDigits(whole) &&
                          allDigits(decimals) && decimals.size() <= 4 &&
                          (point == std::string_view::npos || !decimals.empty());
  if (!wellFormed) {
    throw UsageError("invalid value '" + std::string(text) + "' in " + std::string(option) +
                     ": a number with at most 4 decimals");
  }
  std::int64_t units = 0;
  for (const char c : whole) units = units * 10 + (c - '0');
  // Runs four times whatever was typed, padding with zeros, so that the result is in
  // ten-thousandths. ".5" goes 5, 50, 500, 5000, and "0.05" goes 0, 5, 50, 500.
  for (std::size_t k = 0; k < 4; ++k) units = units * 10 + (k < decimals.size() ? decimals[k] - '0' : 0);
  if (units > LARGEST) {
    throw UsageError("invalid value '" + std::string(text) + "' in " + std::string(option) + ": at most 1000");
  }
  // The sign is put back last, so the bound above holds for the magnitude and limits negative
  // values to -1000. The narrowing loses nothing, since 10000000 fits in 32 bits.
  return static_cast<std::int32_t>(negative ? -units : units);
}

// The words must match exactly, in lower case and in full; anything else, an empty text included,
// is a usage error.
GridScale parseScale(std::string_view text) {
  if (text == "unit") return GridScale::UNIT;
  if (text == "shared") return GridScale::SHARED;
  if (text == "free") return GridScale::FREE;
  throw UsageError("--scale wants unit, shared or free, not '" + std::string(text) + "'");
}

// The two words are tried before the colon is looked for. A pair goes through parseUnits, so
// "0.05:0.15" gives 500 and 1500, and a low end below zero is allowed, as in "-0.5:0.5".
ColourRange parseColourRange(std::string_view text) {
  if (text == "auto") return {};
  if (text == "unit") return {ColourRangeKind::UNIT, 0, UNITS_PER_ONE};
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) {
    throw UsageError("--range wants auto, unit or LO:HI, for example 0.05:0.15, not '" + std::string(text) + "'");
  }
  const ColourRange range{ColourRangeKind::GIVEN, parseUnits(text.substr(0, colon), "--range"),
                          parseUnits(text.substr(colon + 1), "--range")};
  // Equal ends are refused too, so a given range has a width of at least one unit.
  if (range.low >= range.high) throw UsageError("--range " + std::string(text) + ": LO must be below HI");
  return range;
}

// Narrows what parseUnits accepts to 0 to 10000 units, both ends included. "0.01" gives 100, the
// same as the default in Options.
std::int32_t parseSmallestEdge(std::string_view text) {
  const std::int32_t units = parseUnits(text, "--min-p");
  if (units < 0 || units > UNITS_PER_ONE)
    throw UsageError("--min-p: a probability from 0 to 1, not " + std::string(text));
  return units;
}

}  // namespace

// Expands each item, then sorts and removes repeats: "3-5,1,4" gathers 3, 4, 5, 1, 4 and returns
// 1, 3, 4, 5. The result has at least one state, because an empty list or item is refused by
// parseNumber.
std::vector<int> parseStateList(std::string_view list) {
  std::vector<int> states;
  std::size_t start = 0;
  while (true) {
    const auto comma = list.find(',', start);
    const std::string_view item =
        list.substr(start, comma == std::string_view::npos ? list.size() - start : comma - start);
    const auto dash = item.find('-');
    // An item without a dash is passed whole, as substr(0, npos). "-3" has nothing before its dash
    // and "1-2-3" leaves "2-3" after it, so parseNumber refuses both.
    const int first = parseNumber(item.substr(0, dash), "state");
    const int last = dash == std::string_view::npos ? first : parseNumber(item.substr(dash + 1), "state");
    // Only 0 can get here, since parseNumber lets no minus through. Tables subtract 1 from a state
    // to find its row, so a 0 must not go further.
    if (first < 1) throw UsageError("--states: states are numbered from 1");
    if (last < first) throw UsageError("--states: '" + std::string(item) + "' runs backwards");
    for (int state = first; state <= last; ++state) states.push_back(state);
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the list's size, which substr still accepts; the empty
    // item then fails in parseNumber, so "1," is an error.
    start = comma + 1;
  }
  // unique drops only neighbours that are equal, so the sort has to come first. checkAgainstTable
  // also relies on the order when it takes back() as the largest state.
  std::sort(states.begin(), states.end());
  states.erase(std::unique(states.begin(), states.end()), states.end());
  return states;
}

// Built at the first call and kept until the process ends, so the returned reference stays valid.
// The long names here are the keys optionsFrom looks up; a name changed in one place must be
// changed in the other.
const cli::ProgramInterface& lagplotProgram() {
  static const cli::ProgramInterface program{
      "lagplot",
      "[OPTIONS] [TABLE]",
      std::string("Draws the table of n-step transition probabilities that lagtable writes\n"
                  "(default: ") +
          lagtable::OUTPUT_FILE +
          " in the current folder; - reads standard input)\n"
          "as one SVG drawing, or as one page for a browser (--html).\n",
      {
          {"output", 'o', cli::ValueRule::REQUIRED, "FILE", "write to FILE instead of standard output"},
          {"lags", '\0', cli::ValueRule::REQUIRED, "A:B",
           "draw the lags from A to B only (grid and --csv;\n"
           "the first lags of --html)"},
          {"states", '\0', cli::ValueRule::REQUIRED, "LIST", "the states to draw, for example 1,3-5"},
          {"scale", '\0', cli::ValueRule::REQUIRED, "S",
           "the grid's value scale: free (each panel its own,\n"
           "the default), shared (one range) or unit (0 to 1)"},
          {"period", '\0', cli::ValueRule::REQUIRED, "K",
           "draw the lags of each of K phases as a curve of its\n"
           "own, for a chain of period K; auto: the chain's period"},
          {"observed", '\0', cli::ValueRule::REQUIRED, "FILE",
           "draw the frequencies in FILE, a table of the same\n"
           "layout, as dots over the grid's curves"},
          {"heatmap", '\0', cli::ValueRule::REQUIRED, "LAG", "draw the matrix of one lag as coloured cells"},
          {"range", '\0', cli::ValueRule::REQUIRED, "R",
           "the heat map's colours: auto (the lag's own values,\n"
           "the default), unit (0 to 1) or LO:HI"},
          {"csv", '\0', cli::ValueRule::NONE, {}, "write the table as lag,from,to,p lines instead"},
          {"html",
           '\0',
           cli::ValueRule::NONE,
           {},
           "write the whole table as one page for a browser\n"
           "instead, with the curves, the heat map of any lag\n"
           "and the limits"},
          {"labels", '\0', cli::ValueRule::REQUIRED, "FILE",
           "name the states as the state map FILE does\n"
           "(lagfit --labels writes one)"},
          {"graph", '\0', cli::ValueRule::NONE, {}, "draw the one-step chain as a graph (needs Graphviz)"},
          {"dot", '\0', cli::ValueRule::REQUIRED, "FILE", "write the graph as DOT text to FILE"},
          {"min-p", '\0', cli::ValueRule::REQUIRED, "P", "the graph's edges: transitions of p >= P (0.01)"},
          {"tpm", '\0', cli::ValueRule::REQUIRED, "FILE",
           "the one-step matrix for --graph, --period auto and\n"
           "the page's limits (default: the TPM.TXT beside the\n"
           "table)"},
          {"wait", '\0', cli::ValueRule::NONE, {}, "wait for a run of lagtable that writes the table"},
      },
      "The default view is a grid of curves, one panel per pair of states,\n"
      "for at most 12 states. Exit status: 0 when done, 1 when the table\n"
      "cannot be read or the output cannot be written, 2 for a usage error.\n"};
  return program;
}

// Reads the options and refuses combinations that make no sense, as far as that shows without the
// table. The view is settled early because most later checks depend on it, and periodOfChain must
// be set before --tpm is checked.
Options optionsFrom(const cli::ParsedArguments& arguments) {
  Options options;
  if (const auto table = arguments.singleOperand("table")) options.tablePath = *table;
  if (const auto path = arguments.value("output")) {
    if (path->empty()) throw UsageError("option '--output' needs a file name");
    options.outputPath = *path;
  }
  if (const auto lags = arguments.value("lags")) options.lags = parseLagRange(*lags);
  if (const auto states = arguments.value("states")) options.states = parseStateList(*states);
  // Kept as an optional because lag 0 is a valid request, which options.heatmapLag, 0 by default,
  // could not tell from no request.
  const auto heatmapLag = arguments.value("heatmap");
  if (heatmapLag) options.heatmapLag = parseNumber(*heatmapLag, "lag");
  const bool csv = arguments.given("csv");
  const bool page = arguments.given("html");
  options.drawGraph = arguments.given("graph");
  options.dotPath = arguments.value("dot");
  if (options.dotPath && options.dotPath->empty()) throw UsageError("option '--dot' needs a file name");
  // --graph and --dot ask for the same view and count once in the sum below, so they may be given
  // together.
  const bool graph = options.drawGraph || options.dotPath;
  if (static_cast<int>(heatmapLag.has_value()) + static_cast<int>(csv) + static_cast<int>(graph) +
          static_cast<int>(page) >
      1) {
    throw UsageError("--heatmap, --csv, --graph (or --dot) and --html cannot be combined");
  }
  if (heatmapLag && options.lags) throw UsageError("--heatmap draws one lag and takes no --lags");
  // At most one of the four is set by now, so the order of the tests does not matter; with none
  // set the view is the grid.
  options.view = page ? View::PAGE : heatmapLag ? View::HEATMAP : csv ? View::CSV : graph ? View::GRAPH : View::GRID;
  if (options.view == View::GRAPH && options.lags)
    throw UsageError("--graph draws the one-step chain and takes no --lags");
  if (options.dotPath && !options.drawGraph && options.outputPath) {
    throw UsageError("--dot writes the DOT text alone; add --graph to draw the graph into -o");
  }
  // Without -o the drawing goes to standard output, hence the "-": "--graph --dot -" alone is a
  // clash, while "--graph --dot - -o g.svg" is not.
  if (options.dotPath && options.drawGraph && *options.dotPath == options.outputPath.value_or("-")) {
    throw UsageError("--dot and the drawing of --graph cannot both go to " + cli::outputName(*options.dotPath));
  }
  if (const auto smallest = arguments.value("min-p")) options.smallestEdge = parseSmallestEdge(*smallest);
  options.waitForWriter = arguments.given("wait");
  if (const auto scale = arguments.value("scale")) options.scale = parseScale(*scale);
  if (const auto period = arguments.value("period")) {
    // options.period stays 1 here, so the phase count check in checkAgainstTable passes and
    // periodOfChain alone carries the request.
    if (*period == "auto") {
      options.periodOfChain = true;
    } else {
      options.period = parseNumber(*period, "period");
      if (options.period < 1) throw UsageError("--period: at least 1 phase, not " + *period);
    }
  }
  options.transitionPath = arguments.value("tpm");
  if (options.transitionPath && options.transitionPath->empty()) throw UsageError("option '--tpm' needs a file name");
  // --period auto lets --tpm through for whatever view; where the view takes no --period, the
  // checks further down still refuse the pair.
  if (options.transitionPath && options.view != View::GRAPH && options.view != View::PAGE && !options.periodOfChain) {
    throw UsageError("--tpm is for --graph, --html and --period auto");
  }
  // An optional without a value compares unequal to a string, so a run without --tpm passes.
  if (options.transitionPath == cli::STANDARD_INPUT_OPERAND) {
    throw UsageError("--tpm reads a file, not standard input");
  }
  // Asks whether the option was given, not what its value is: smallestEdge has a default and would
  // look the same either way.
  if (options.view != View::GRAPH && arguments.given("min-p")) throw UsageError("--min-p is for --graph");
  options.observedPath = arguments.value("observed");
  if (options.observedPath && options.observedPath->empty()) {
    throw UsageError("option '--observed' needs a file name");
  }
  // The two tests together mean that both paths are "-", a stream that can be read through only
  // once. The same ordinary file for both is allowed.
  if (options.observedPath == options.tablePath && options.tablePath == cli::STANDARD_INPUT_OPERAND) {
    throw UsageError("the table and --observed cannot both be read from standard input");
  }
  if (const auto range = arguments.value("range")) options.range = parseColourRange(*range);
  options.labelPath = arguments.value("labels");
  if (options.labelPath && options.labelPath->empty()) throw UsageError("option '--labels' needs a file name");
  if (options.view == View::PAGE && arguments.given("states")) {
    throw UsageError("--html shows every state and takes no --states");
  }
  if (options.view == View::PAGE && arguments.given("period"))
    throw UsageError("--period is for the grid, not for --html");
  // The page is let through for the sake of --scale and --observed, which it uses; --period with
  // --html has already been refused above.
  for (const char* gridOnly : {"scale", "period", "observed"}) {
    if (options.view != View::GRID && options.view != View::PAGE && arguments.given(gridOnly)) {
      throw UsageError(std::string("--") + gridOnly + " is for the grid, not for " +
                       (options.view == View::HEATMAP ? "--heatmap"
                        : options.view == View::CSV   ? "--csv"
                                                      : "--graph"));
    }
  }
  if (options.view != View::HEATMAP && arguments.given("range")) throw UsageError("--range is for --heatmap");
  return options;
}

// Needs the table's size, so it runs after reading and before anything is drawn. The upper bounds
// on states and lags that later table lookups depend on are kept here.
void checkAgainstTable(const Options& options, const TransitionTable& table) {
  const std::string lastLag = std::to_string(table.lastLag());
  // back() is the largest state because parseStateList sorts, so one comparison covers the list.
  if (options.states && !options.states->empty() && options.states->back() > table.stateCount) {
    throw UsageError("--states: the table has " + std::to_string(table.stateCount) +
                     (table.stateCount == 1 ? " state, not " : " states, not ") +
                     std::to_string(options.states->back()));
  }
  if (options.lags && options.lags->last > table.lastLag()) {
    throw UsageError("--lags: the table's last lag is " + lastLag + ", not " + std::to_string(options.lags->last));
  }
  if (options.view == View::HEATMAP && options.heatmapLag > table.lastLag()) {
    throw UsageError("--heatmap: the table's last lag is " + lastLag + ", not " + std::to_string(options.heatmapLag));
  }
  // The period of a chain cannot exceed its number of states. The max with 1 lets the default
  // period of 1 pass for a table without states.
  if (options.view == View::GRID && options.period > std::max(table.stateCount, 1)) {
    throw UsageError("--period: a chain of " + std::to_string(table.stateCount) + " states has at most " +
                     std::to_string(table.stateCount) + " phases, not " + std::to_string(options.period));
  }
  if (options.view == View::GRID) {
    // Counts the states to be drawn, not those of the table: with "1,3-5" a table of 40 states
    // gives 4 and passes, while without --states it is refused. Repeats in the list are already
    // gone.
    const auto count = options.states ? static_cast<int>(options.states->size()) : table.stateCount;
    if (count > MAX_GRID_STATES) {
      throw UsageError("a grid of " + std::to_string(count) + " states is too many to read (at most " +
                       std::to_string(MAX_GRID_STATES) +
                       "); pick states with --states, or draw one lag with --heatmap LAG");
    }
  }
}

// Returns the states in ascending order, numbered from 1 as LagTable::at expects. Bounds are not
// checked here, so checkAgainstTable must have passed first.
std::vector<int> chosenStates(const Options& options, const TransitionTable& table) {
  if (options.states) return *options.states;
  std::vector<int> all;
  for (int state = 1; state <= table.stateCount; ++state) all.push_back(state);
  return all;
}

LagRange chosenLags(const Options& options, const TransitionTable& table) {
  // The last lag is included. A table that holds lag 0 alone gives 0 to 0, a range that --lags
  // itself would refuse, so code that uses the result must cope with a single lag.
  return options.lags ? *options.lags : LagRange{0, table.lastLag()};
}

}  // namespace lagplot
