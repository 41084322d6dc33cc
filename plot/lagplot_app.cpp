// A lagplot run: options, then the table, then the view, in that order, so
// that nothing is written unless the table reads and the options fit it.
#include "plot/lagplot_app.h"

#include <new>
#include <string>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/program.h"
#include "cli/streams.h"
#include "plot/options.h"
#include "plot/table_reader.h"
#include "plot/views.h"

namespace lagplot {
namespace {

// Fills one text buffer with the view that the options pick. The grid and the heatmap are built
// whole and written in one call, while the listing goes out in parts through the callback.
void produce(const Options& options, const TransitionTable& table, cli::OutputDestination& output) {
  const auto states = chosenStates(options, table);
  std::string text;
  switch (options.view) {
    case View::GRID:
      drawGrid(table, states, chosenLags(options, table), text);
      output.write(text);
      break;
    case View::HEATMAP:
      drawHeatmap(table, states, options.heatmapLag, text);
      output.write(text);
      break;
    case View::CSV:
      // Emptying the part after each write keeps text that has gone out from being written again.
      writeCsv(table, states, chosenLags(options, table), text, [&](std::string& part) {
        output.write(part);
        part.clear();
      });
      break;
  }
  // Reached only when every write above has returned; an exception on the way skips it.
  output.finish();
}

int drawTable(const Options& options, std::istream& in, std::ostream& out) {
  // Worked out before the try block because both handlers put it in their messages.
  const std::string tableName = cli::inputName(options.tablePath);
  try {
    const TransitionTable table = readTable(cli::readWholeInput(options.tablePath, in));
    // Needs the table's state count and last lag, so it follows the reading; it comes before the
    // output is set up, so that options that do not fit end the run first.
    checkAgainstTable(options, table);
    cli::OutputDestination output(options.outputPath, out);
    produce(options, table, output);
    return cli::STATUS_SUCCESS;
  } catch (const TableFormatError& error) {
    throw cli::RunFailure(tableName + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) + ": " +
                          error.what());
  } catch (const std::bad_alloc&) {
    throw cli::RunFailure("not enough memory for " + tableName);
  }
}

}  // namespace

int runLagplot(const std::vector<std::string_view>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  return cli::runProgram(lagplotProgram(), arguments, out, err,
                         [&](const cli::ParsedArguments& parsed) { return drawTable(optionsFrom(parsed), in, out); });
}

}  // namespace lagplot
