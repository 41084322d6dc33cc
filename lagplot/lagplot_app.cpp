// A lagplot run: options, then the table, then the view, in that order, so
// that nothing is written unless the table reads and the options fit it.
// A table that a run of lagtable is writing is not read as a table: its
// writers' lock is asked about before the reading and after it, and a table
// whose TPM.TXT lies beside it must reach that file's last lag.
#include "lagplot/lagplot_app.h"

#include <optional>
#include <string>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/option_parser.h"
#include "cli/program.h"
#include "cli/state_map.h"
#include "cli/streams.h"
#include "lagplot/chain/chain_classes.h"
#include "lagplot/chain/matrix_file.h"
#include "lagplot/chain/one_step_matrix.h"
#include "lagplot/drawing/svg_text.h"
#include "lagplot/graphviz_dot.h"
#include "lagplot/page_run.h"
#include "lagplot/plot_options.h"
#include "lagplot/reading/table_file.h"
#include "lagplot/reading/table_reader.h"
#include "lagplot/reading/writer_lock.h"
#include "lagplot/views/views.h"

namespace lagplot {
namespace {

// What a view may need besides the table.
struct Extras {
  const LagTable* observed = nullptr;
  const StateNames& names;
  const OneStepMatrix* chain = nullptr;
};

// More edges than this take dot minutes to lay out, on a drawing nobody
// can follow; the DOT text has no such bound.
constexpr std::size_t MOST_DRAWN_EDGES = 240;

void checkGraphSize(const Options& options, const std::vector<int>& states, const OneStepMatrix& chain) {
  const std::size_t edges = edgesOfGraph(chain, states, options.smallestEdge);
  if (!options.drawGraph || edges <= MOST_DRAWN_EDGES) return;
  const std::int32_t enough = smallestEdgeLeaving(chain, states, MOST_DRAWN_EDGES);
  std::string smallest;
  appendNumber(smallest, toProbability(options.smallestEdge), 4);
  std::string suggested;
  appendNumber(suggested, toProbability(enough), 4);
  throw cli::UsageError("--graph: " + std::to_string(edges) + " edges of p >= " + smallest +
                        " are too many to draw (at most " + std::to_string(MOST_DRAWN_EDGES) + "); --min-p " +
                        suggested + " leaves " + std::to_string(edgesOfGraph(chain, states, enough)) +
                        ", or pick states with --states (--dot writes the DOT text of any size)");
}

void produceGraph(const Options& options, const std::vector<int>& states, const Extras& extras,
                  cli::OutputDestination& output, std::ostream& out) {
  checkGraphSize(options, states, *extras.chain);
  const ChainClasses classes = classifyChain(extras.chain->matrix);
  std::string dot;
  writeDot(*extras.chain, classes, states, GraphChoices{options.smallestEdge, extras.names}, dot);
  // The drawing first, so that a missing dot leaves no DOT file behind either.
  const std::string svg = options.drawGraph ? drawWithDot(dot) : std::string();
  if (options.dotPath) {
    cli::OutputDestination dotOutput(options.dotPath, out);
    dotOutput.write(dot);
    dotOutput.finish();
  }
  if (options.drawGraph) output.write(svg);
}

void produce(const Options& options, const LagTable& table, const Extras& extras, cli::OutputDestination& output,
             std::ostream& out) {
  const auto states = chosenStates(options, table);
  std::string text;
  switch (options.view) {
    case View::GRID: {
      GridChoices choices{
          options.scale, options.period, extras.observed, extras.names.given() ? &extras.names : nullptr, {}};
      if (options.periodOfChain) {
        choices.period = static_cast<int>(classifyChain(extras.chain->matrix).period);
        choices.periodSource = extras.chain->source;
      }
      drawGrid(table, states, chosenLags(options, table), choices, text);
      output.write(text);
      break;
    }
    case View::HEATMAP:
      drawHeatmap(table, states, options.heatmapLag, options.range, extras.names, text);
      output.write(text);
      break;
    case View::CSV:
      writeCsv(table, states, chosenLags(options, table), extras.names, text, [&](std::string& part) {
        output.write(part);
        part.clear();
      });
      break;
    case View::PAGE:
      writePageOf(options, table, extras.observed, extras.names, text);
      output.write(text);
      break;
    case View::GRAPH:
      produceGraph(options, states, extras, output, out);
      break;
  }
  output.finish();
}

// A table read from its file, with the file's name in front of what is
// wrong with it.
LagTable readNamedTable(const std::string& path, std::istream& in) {
  const std::string name = cli::inputName(path);
  try {
    return readTableFile(path, in);
  } catch (const TableFormatError& error) {
    throw cli::RunFailure(name + ':' + std::to_string(error.line) + ':' + std::to_string(error.column) + ": " +
                          error.what());
  }
}

cli::RunFailure stillWriting(const std::string& path) {
  return cli::RunFailure(path + ": lagtable is still writing this table (--wait waits until it is written)");
}

// The table, read while no run of lagtable writes it: one that a run held
// before the reading or took during it is refused, or with --wait waited
// for and read again.
LagTable readQuietTable(const Options& options, std::istream& in) {
  const std::string& path = options.tablePath;
  if (path == cli::STANDARD_INPUT_OPERAND) return readNamedTable(path, in);
  while (true) {
    if (tableBeingWritten(path, options.waitForWriter)) throw stillWriting(path);
    std::optional<LagTable> table;
    try {
      table = readNamedTable(path, in);
    } catch (const cli::RunFailure&) {
      if (!tableBeingWritten(path, false)) throw;
    }
    if (table && !tableBeingWritten(path, false)) return std::move(*table);
    if (!options.waitForWriter) throw stillWriting(path);
  }
}

// The TPM.TXT beside the table that the table was written from, if there is one.
std::optional<MatrixFile> originOf(const std::string& tablePath, const LagTable& table) {
  const auto beside = matrixFileBeside(tablePath);
  if (!beside) return std::nullopt;
  MatrixFile file = readMatrixFile(*beside);
  if (differenceFrom(file, table, TableMatch::LAG_ONE) || changedAfter(file, tablePath)) return std::nullopt;
  return file;
}

// The one-step matrix: of the file named, of the table's own TPM.TXT, or
// lag 1 of the table.
OneStepMatrix oneStepMatrix(const Options& options, const LagTable& table, const std::optional<MatrixFile>& origin) {
  const std::string tableName = cli::inputName(options.tablePath);
  if (options.transitionPath) {
    const MatrixFile file = readMatrixFile(*options.transitionPath);
    if (const auto difference = differenceFrom(file, table, TableMatch::LAG_ONE)) {
      throw cli::RunFailure(notTheMatrixOf(file, tableName, *difference));
    }
    return matrixOfFile(file);
  }
  if (origin) return matrixOfFile(*origin);
  return matrixOfLagOne(table, tableName);
}

int drawTable(const Options& options, std::istream& in, std::ostream& out) {
  const LagTable table = readQuietTable(options, in);
  checkAgainstTable(options, table);
  const std::optional<MatrixFile> origin = originOf(options.tablePath, table);
  if (origin && table.lastLag() < origin->lagCount) {
    throw cli::RunFailure(cli::inputName(options.tablePath) + ':' + std::to_string(table.lastLag() + 3) +
                          ":1: expected the record of lag " + std::to_string(table.lastLag() + 1) +
                          ", found the end of the file: " + origin->path + " beside it asks for lags up to " +
                          std::to_string(origin->lagCount) +
                          " (the table is cut short, or lagtable is still writing it)");
  }
  std::optional<LagTable> observed;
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
  std::optional<OneStepMatrix> chain;
  if (options.view == View::GRAPH || options.periodOfChain) chain = oneStepMatrix(options, table, origin);
  cli::OutputDestination output(options.outputPath, out);
  produce(options, table, Extras{observed ? &*observed : nullptr, names, chain ? &*chain : nullptr}, output, out);
  return cli::STATUS_SUCCESS;
}

}  // namespace

int runLagplot(const std::vector<std::string_view>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  return cli::runProgram(lagplotProgram(), arguments, out, err,
                         [&](const cli::ParsedArguments& parsed) { return drawTable(optionsFrom(parsed), in, out); });
}

}  // namespace lagplot
