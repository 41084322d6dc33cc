// The options and their values. Numbers are read as every companion reads
// them (cli/option_numbers.h).
#include "lagsim/sim_options.h"

#include <utility>
#include <vector>

#include "cli/errors.h"
#include "cli/option_numbers.h"
#include "lagsim/generation/draw_streams.h"

namespace lagsim {
namespace {

// The output would overwrite an input.
void refuseSameFile(const SimOptions& options) {
  // Without -o the sequences go to standard output, and there is no output path to compare.
  if (!options.output) return;
  // options.input holds the default file name when no operand was given, so -o naming that default
  // file is refused too.
  std::vector<std::pair<std::string, std::string>> inputs{{"the matrix file", options.input}};
  if (options.labelFile) inputs.emplace_back("--labels", *options.labelFile);
  for (const auto& [what, path] : inputs) {
    if (path != *options.output) continue;
    std::string message = "-o and " + what;
    message += " name the same file '" + path + "'";
    throw cli::UsageError(message);
  }
}

}  // namespace

const cli::ProgramInterface& lagsimProgram() {
  using cli::ValueRule;
  // Built on the first call and shared by later ones, which makes the returned reference valid for
  // the rest of the run. The long names here must stay the same as those simOptionsFrom asks for.
  static const cli::ProgramInterface program{
      "lagsim",
      "[OPTIONS] [TPM.TXT]",
      "Draws sequences of states from the Markov chain of a transition matrix\n"
      "file (TPM.TXT in the current folder unless another file is named), read\n"
      "as lagtable reads it, and writes them in lagfit's plain input: one\n"
      "label a line, a blank line between sequences.\n",
      {
          {"output", 'o', ValueRule::REQUIRED, "FILE", "write the sequences to FILE (default: standard output)"},
          {"labels", '\0', ValueRule::REQUIRED, "FILE", "the state map ('state 3 = sand') naming the states"},
          {"length", '\0', ValueRule::REQUIRED, "L", "states in each sequence (default 100)"},
          {"sequences", '\0', ValueRule::REQUIRED, "S", "the number of sequences (default 1)"},
          {"start", '\0', ValueRule::REQUIRED, "STATE|stationary|FILE",
           "the first state: a state, drawn from the stationary\ndistribution (the default), or from the chances in "
           "FILE"},
          {"burn-in", '\0', ValueRule::REQUIRED, "B", "steps drawn and dropped before each sequence (default 0)"},
          {"seed", '\0', ValueRule::REQUIRED, "S", "seed of the random numbers (default 1)"},
          {"threads", '\0', ValueRule::REQUIRED, "T", "draw on at most T threads (default: one a processor)"},
      },
      "The same seed gives the same bytes on every system and any number of\n"
      "threads.\n"
      "\n"
      "Exit status: 0 when the sequences were written, 1 when the matrix or a\n"
      "file cannot be read or the output cannot be written, 2 for a usage error.\n"};
  return program;
}

// Starts from the defaults of SimOptions and replaces a value only where the command line gave
// one. Checks that involve several options come after the values they compare have been read.
SimOptions simOptionsFrom(const cli::ParsedArguments& arguments) {
  SimOptions options;
  if (const auto file = arguments.singleOperand("file")) {
    if (*file == cli::STANDARD_INPUT_OPERAND) {
      throw cli::UsageError("the matrix is read as lagtable reads a file: name the file (a file named - as ./-)");
    }
    options.input = *file;
  }
  if (const auto path = arguments.value("output")) {
    if (path->empty()) throw cli::UsageError("option '--output' needs a file name");
    options.output = *path;
  }
  options.labelFile = arguments.value("labels");
  if (const auto text = arguments.value("length")) {
    options.shape.length = cli::wholeNumberOption("length", *text, 1, MOST_DRAWS, "2^48");
  }
  if (const auto text = arguments.value("sequences")) {
    options.shape.sequences = cli::wholeNumberOption("sequences", *text, 1, MOST_SEQUENCES, "2^30");
  }
  if (const auto text = arguments.value("burn-in")) {
    // The upper bound is one less than that of the length, because a sequence keeps at least one
    // state.
    options.shape.burnIn = cli::wholeNumberOption("burn-in", *text, 0, MOST_DRAWS - 1, "2^48 - 1");
  }
  // Each value can pass its own check while the two together are too many, such as a length of
  // 2^48 with a burn-in of 1, so the pair is tested once both are set.
  if (options.shape.drawsPerSequence() > MOST_DRAWS) {
    throw cli::UsageError("options '--length' and '--burn-in' make more than 2^48 steps a sequence");
  }
  // Kept as text: whether it means a state, the stationary distribution or a file is settled by
  // startChances, which runSimulation calls with the matrix and the names at hand.
  if (const auto text = arguments.value("start")) options.start = *text;
  // Every 64-bit value is a seed, 0 included.
  if (const auto text = arguments.value("seed")) options.seed = cli::wholeNumberOption("seed", *text, 0, UINT64_MAX);
  if (const auto text = arguments.value("threads")) {
    // The value is at most MOST_THREADS, 1024, so the cast loses nothing. When the option is
    // absent, threads stays unset and runSimulation takes the processor count.
    options.threads = static_cast<std::size_t>(cli::wholeNumberOption("threads", *text, 1, MOST_THREADS));
  }
  // Must follow the reading of the operand, --output and --labels, since it compares all three.
  refuseSameFile(options);
  return options;
}

}  // namespace lagsim
