// A lagplot run: options, then the table, then the view, in that order, so
// that nothing is written unless the table reads and the options fit it.
#include "lagplot/lagplot_app.h"

#include <optional>
#include <string>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/program.h"
#include "cli/state_map.h"
#include "cli/streams.h"
#include "lagplot/options.h"
#include "lagplot/reading/table_file.h"
#include "lagplot/reading/table_reader.h"
#include "lagplot/views/views.h"

namespace lagplot {
namespace {

void produce(const Options& options, const TransitionTable& table, const TransitionTable* observed,
             const StateNames& names, cli::OutputDestination& output) {
  const auto states = chosenStates(options, table);
  std::string text;
  switch (options.view) {
    case View::GRID:
      drawGrid(table, states, chosenLags(options, table), GridChoices{options.scale, options.period, observed}, text);
      output.write(text);
      break;
    case View::HEATMAP:
      drawHeatmap(table, states, options.heatmapLag, options.range, text);
      output.write(text);
      break;
    case View::CSV:
      writeCsv(table, states, chosenLags(options, table), names, text, [&](std::string& part) {
        output.write(part);
        part.clear();
      });
      break;
  }
  output.finish();
}

// A table read from its file, with the file's name in front of what is
// wrong with it.
TransitionTable readNamedTable(const std::string& path, std::istream& in) {
  const std::string name = cli::inputName(path);
  try {
    return readTableFile(path, in);
  } catch (const TableFormatError& error) {
    throw cli::RunFailure(name + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) + ": " +
                          error.what());
  }
}

int drawTable(const Options& options, std::istream& in, std::ostream& out) {
  const TransitionTable table = readNamedTable(options.tablePath, in);
  checkAgainstTable(options, table);
  std::optional<TransitionTable> observed;
  if (options.observedPath) {
    observed = readNamedTable(*options.observedPath, in);
    if (observed->stateCount != table.stateCount) {
      throw cli::RunFailure(cli::inputName(*options.observedPath) + ": the observed frequencies are of " +
                            std::to_string(observed->stateCount) + " states, the table " +
                            cli::inputName(options.tablePath) + " of " + std::to_string(table.stateCount));
    }
  }
  StateNames names;
  if (options.labelPath)
    names.names = cli::loadStateMap(*options.labelPath, static_cast<std::size_t>(table.stateCount));
  cli::OutputDestination output(options.outputPath, out);
  produce(options, table, observed ? &*observed : nullptr, names, output);
  return cli::STATUS_SUCCESS;
}

}  // namespace

int runLagplot(const std::vector<std::string_view>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  return cli::runProgram(lagplotProgram(), arguments, out, err,
                         [&](const cli::ParsedArguments& parsed) { return drawTable(optionsFrom(parsed), in, out); });
}

}  // namespace lagplot
