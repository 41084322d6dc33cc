// The run in the order of sim_run.h; nothing is written before every input
// has been read and checked.
#include "lagsim/sim_run.h"

#include <new>
#include <vector>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/state_map.h"
#include "cli/streams.h"
#include "lagsim/chain/chain_file.h"
#include "lagsim/chain/reached_states.h"
#include "lagsim/generation/parallel_drawing.h"
#include "lagsim/sampling/quantised_weights.h"
#include "lagsim/sampling/sampling_tables.h"
#include "runtime/threads.h"

namespace lagsim {

int runSimulation(const SimOptions& options, std::ostream& out) {
  const lagcheck::SquareMatrix matrix = readChain(options.input);
  const std::size_t states = matrix.order;
  // Stays empty without a label file; startChances is handed it either way.
  std::vector<std::string> names;
  if (options.labelFile) names = cli::loadStateMap(*options.labelFile, states);
  const LabelLines labels =
      options.labelFile ? LabelLines::named(names, *options.labelFile) : LabelLines::numbered(states);
  const std::vector<double> start = startChances(options.start, matrix, names);

  std::vector<std::vector<std::uint64_t>> rowWeights;
  for (std::size_t row = 0; row < states; ++row) {
    // The entries lie row after row, so with 3 states row 1 is entries 3 to 5. Each row is copied
    // out because quantisedWeights takes a vector of its own.
    rowWeights.push_back(quantisedWeights(
        std::vector<double>(matrix.entries.begin() + static_cast<std::ptrdiff_t>(row * states),
                            matrix.entries.begin() + static_cast<std::ptrdiff_t>((row + 1) * states))));
  }
  const SamplingTables rows(rowWeights);
  // The start chances form a table of a single row, so its draws use row 0.
  const SamplingTables startTable({quantisedWeights(start)});
  // ChainDraws holds pointers to the tables and the labels, so rows, startTable and labels must be
  // named objects that live until drawRun returns.
  const ChainDraws chain(rows, startTable, labels, reachedStates(matrix, start), options.seed, options.shape);

  cli::OutputDestination destination(options.output, out);
  const std::size_t threads = options.threads.value_or(static_cast<std::size_t>(runtime::processorCount()));
  // Only the drawing is covered here; memory refused while the inputs are read or the tables built
  // is not turned into this message.
  try {
    drawRun(chain, threads, [&](std::string_view text) { destination.write(text); });
  } catch (const std::bad_alloc&) {
    // Helpers refused memory are only fewer helpers; this is the writing thread's own.
    throw cli::RunFailure("not enough memory to draw the sequences");
  }
  // Reached only when drawRun has thrown nothing, and success is reported only after finish has
  // returned.
  destination.finish();
  return cli::STATUS_SUCCESS;
}

}  // namespace lagsim
