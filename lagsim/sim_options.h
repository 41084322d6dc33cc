// lagsim's command line: lagsim [OPTIONS] [TPM.TXT], on the companions'
// option parser. The interface lists the options with their help; the
// options of a run are read from what the parser found, and every mistake
// in a value is a usage error that names the option.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/option_parser.h"
#include "cli/program.h"
#include "lagsim/chain/start_chances.h"
#include "lagsim/generation/run_plan.h"
#include "lagtable/table_layout.h"

namespace lagsim {

inline constexpr std::uint64_t DEFAULT_LENGTH = 100;
inline constexpr std::uint64_t DEFAULT_SEED = 1;
inline constexpr std::size_t MOST_THREADS = 1024;

struct SimOptions {
  std::string input{lagtable::INPUT_FILE};
  std::optional<std::string> output;  // nothing: standard output
  std::optional<std::string> labelFile;
  std::string start{STATIONARY_START};
  RunShape shape{1, DEFAULT_LENGTH, 0};
  std::uint64_t seed = DEFAULT_SEED;
  std::optional<std::size_t> threads;  // nothing: one for each processor
};

const cli::ProgramInterface& lagsimProgram();

// Throws cli::UsageError.
SimOptions simOptionsFrom(const cli::ParsedArguments& arguments);

}  // namespace lagsim
