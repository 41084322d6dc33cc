// Parsing of lagplot's command line in the usual conventions: options before
// or after the table's name, "--name value" or "--name=value", "-o FILE",
// "--" before a name that begins with a dash; a later option of the same
// name wins.
#include "plot/options.h"

#include <algorithm>
#include <charconv>

namespace lagplot {

const char* const USAGE_LINE = "Usage: lagplot [-o FILE] [--lags A:B] [--states LIST] [--heatmap LAG | --csv] [TABLE]";

namespace {

// A count or number from the command line: digits only, of a size that
// leaves room for arithmetic on it.
int parseNumber(std::string_view text, std::string_view what) {
  // Keeps sums such as last - first + 1 well inside int, and bounds how many states one range in a
  // list can add.
  constexpr int LARGEST = 1'000'000;
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars takes a leading minus sign by itself, so "-5" is refused only by this test.
  const bool allDigits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  // A number too large for int leaves value at 0, which the comparison with LARGEST would let
  // through; result.ec catches that case.
  if (text.empty() || !allDigits || result.ptr != end || result.ec != std::errc() || value > LARGEST) {
    throw UsageError("invalid " + std::string(what) + " '" + std::string(text) + "'");
  }
  return value;
}

// Splits at the first colon, so "1:2:3" fails because "2:3" is not a number. Both ends must be
// given, and equal ends such as "5:5" are refused along with reversed ones.
LagRange parseLagRange(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    throw UsageError("--lags wants A:B, for example 0:100, not '" + std::string(text) + "'");
  LagRange range{parseNumber(text.substr(0, colon), "first lag"), parseNumber(text.substr(colon + 1), "last lag")};
  if (range.first >= range.last) {
    throw UsageError("--lags " + std::string(text) + ": the first lag must be below the last");
  }
  return range;
}

}  // namespace

// Turns a list such as "3-5,1,4" into 3, 4, 5, 1, 4 and then into 1, 3, 4, 5. An empty item, as in
// "1,,2" or an empty list, fails in parseNumber, so the result holds at least one state. The upper
// end is not compared with the table here, which has not been read yet; checkAgainstTable does
// that.
std::vector<int> parseStateList(std::string_view list) {
  std::vector<int> states;
  std::size_t start = 0;
  while (true) {
    const auto comma = list.find(',', start);
    const std::string_view item =
        list.substr(start, comma == std::string_view::npos ? list.size() - start : comma - start);
    const auto dash = item.find('-');
    // Without a dash, substr with npos takes the whole item. An item that begins with a dash
    // leaves an empty first number, which is refused.
    const int first = parseNumber(item.substr(0, dash), "state");
    const int last = dash == std::string_view::npos ? first : parseNumber(item.substr(dash + 1), "state");
    if (first < 1) throw UsageError("--states: states are numbered from 1");
    if (last < first) throw UsageError("--states: '" + std::string(item) + "' runs backwards");
    for (int state = first; state <= last; ++state) states.push_back(state);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Sorting must come before unique, which drops only neighbouring duplicates. checkAgainstTable
  // relies on the order when it takes the last element as the largest state.
  std::sort(states.begin(), states.end());
  states.erase(std::unique(states.begin(), states.end()), states.end());
  return states;
}

// Goes through the arguments once, recording what each asks for. Conflicts between options are
// tested after the loop, so they are found whichever order the options come in.
Options parseOptions(const std::vector<std::string_view>& arguments) {
  Options options;
  bool heatmap = false;
  bool csv = false;
  bool tableGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // A lone "-" counts as the table's name, not as an option, and so does whatever follows "--".
    // The second name found this way is an error, even if it equals the first.
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      if (tableGiven) throw UsageError("more than one table given: '" + std::string(argument) + "'");
      options.tablePath = std::string(argument);
      tableGiven = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    std::string_view name = argument;
    std::optional<std::string_view> inlineValue;
    if (argument.starts_with("--")) {
      const auto equals = argument.find('=');
      if (equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        // "--lags=0:100" gives the name "--lags" and the value "0:100". "--lags=" gives an empty
        // value, which still counts as given, so the next argument is not taken in its place.
        inlineValue = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {  // -oFILE
      name = argument.substr(0, 2);
      inlineValue = argument.substr(2);
    }
    // Moves the loop's index when the value is a separate argument, so an option must call it
    // exactly once; a second call would swallow another argument. The next argument is taken even
    // if it begins with a dash.
    const auto value = [&]() -> std::string_view {
      if (inlineValue) return *inlineValue;
      if (i + 1 == arguments.size()) throw UsageError("option " + std::string(name) + " needs a value");
      return arguments[++i];
    };
    // Refuses forms such as "--csv=1" and "-hx", whose extra text would otherwise be dropped
    // silently.
    const auto takesNoValue = [&] {
      if (inlineValue) throw UsageError("option " + std::string(name) + " takes no value");
    };
    if (name == "-h" || name == "--help") {
      takesNoValue();
      options.showHelp = true;
    } else if (name == "--version") {
      takesNoValue();
      options.showVersion = true;
    } else if (name == "--csv") {
      takesNoValue();
      csv = true;
    } else if (name == "-o" || name == "--output") {
      // Held in a variable because it is both tested and stored, and value() may be called only
      // once.
      const auto path = value();
      if (path.empty()) throw UsageError("option " + std::string(name) + " needs a file name");
      options.outputPath = std::string(path);
    } else if (name == "--lags") {
      options.lags = parseLagRange(value());
    } else if (name == "--states") {
      options.states = parseStateList(value());
    } else if (name == "--heatmap") {
      options.heatmapLag = parseNumber(value(), "lag");
      heatmap = true;
    } else {
      throw UsageError("unknown option '" + std::string(argument) + "'");
    }
  }
  if (heatmap && csv) throw UsageError("--heatmap and --csv cannot be combined");
  // A range given with --heatmap would have no effect, so it is refused instead of ignored.
  if (heatmap && options.lags) throw UsageError("--heatmap draws one lag and takes no --lags");
  options.view = heatmap ? View::HEATMAP : csv ? View::CSV : View::GRID;
  return options;
}

// Tests that need the table itself, and so cannot be made in parseOptions. It must run before
// drawing, since the lags and states chosen here are used as positions in the table.
void checkAgainstTable(const Options& options, const TransitionTable& table) {
  const std::string lastLag = std::to_string(table.lastLag());
  // The list is in ascending order, so its last element stands for all of them. A table without
  // states refuses any list, as states begin at 1.
  if (options.states && !options.states->empty() && options.states->back() > table.stateCount) {
    throw UsageError("--states: the table has " + std::to_string(table.stateCount) + " states, not " +
                     std::to_string(options.states->back()));
  }
  if (options.lags && options.lags->last > table.lastLag()) {
    throw UsageError("--lags: the table's last lag is " + lastLag + ", not " + std::to_string(options.lags->last));
  }
  if (options.view == View::HEATMAP && options.heatmapLag > table.lastLag()) {
    throw UsageError("--heatmap: the table's last lag is " + lastLag + ", not " + std::to_string(options.heatmapLag));
  }
  // The limit is on the states drawn, not those in the table, so a large table passes once
  // --states picks few enough. The heatmap and the listing have no such limit here.
  if (options.view == View::GRID) {
    const auto count = options.states ? static_cast<int>(options.states->size()) : table.stateCount;
    if (count > MAX_GRID_STATES) {
      throw UsageError("a grid of " + std::to_string(count) + " states is too many to read (at most " +
                       std::to_string(MAX_GRID_STATES) +
                       "); pick states with --states, or draw one lag with --heatmap LAG");
    }
  }
}

// Without --states the result is 1 to N in ascending order, the same form that parseStateList
// gives; for a table without states it is empty.
std::vector<int> chosenStates(const Options& options, const TransitionTable& table) {
  if (options.states) return *options.states;
  std::vector<int> all;
  for (int state = 1; state <= table.stateCount; ++state) all.push_back(state);
  return all;
}

// The default may be the single lag 0, when the table has no other, though --lags itself wants two
// different ends.
LagRange chosenLags(const Options& options, const TransitionTable& table) {
  return options.lags ? *options.lags : LagRange{0, table.lastLag()};
}

// The limit of 12 states and the exit statuses are plain text here and do not follow the
// constants, so a change to either must be repeated in this text.
std::string helpText() {
  return std::string(USAGE_LINE) +
         "\n"
         "Draws the table of n-step transition probabilities that lagtable writes\n"
         "(default: Dravolin.TXT in the current folder) as one SVG drawing.\n"
         "\n"
         "Options:\n"
         "  -o, --output FILE  write to FILE instead of standard output\n"
         "  --lags A:B         draw the lags from A to B only (grid and --csv)\n"
         "  --states LIST      the states to draw, for example 1,3-5\n"
         "  --heatmap LAG      draw the matrix of one lag as coloured cells\n"
         "  --csv              write the table as lag,from,to,p lines instead\n"
         "  -h, --help         show this help and end\n"
         "  --version          show the version and end\n"
         "\n"
         "The default view is a grid of curves, one panel per pair of states,\n"
         "for at most 12 states. Exit status: 0 when done, 1 when the table\n"
         "cannot be read or the output cannot be written, 2 for a usage error.\n";
}

}  // namespace lagplot
