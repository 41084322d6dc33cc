// lagfit's command line: lagfit [OPTIONS] [FILE|-], on the companions'
// option parser. The interface lists the options with their help; the
// options of a run are read from what the parser found, and every mistake
// in a value is a usage error that names the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_parser.h"
#include "cli/program.h"
#include "lagfit/estimation/estimates.h"
#include "lagfit/estimation/group_counter.h"
#include "lagfit/input/input_layout.h"
#include "lagfit/input/state_labels.h"
#include "lagfit/markov_check/markov_check.h"
#include "lagtable/table_layout.h"

namespace lagfit {

inline constexpr std::size_t DEFAULT_LAGS = 10;
inline constexpr auto LARGEST_LAGS = static_cast<std::size_t>(lagtable::MAX_LAGS);
inline constexpr std::size_t DEFAULT_CHECK_LAGS = 3;
inline constexpr std::size_t MOST_SIMULATIONS = 1000000;
inline constexpr double LARGEST_PRIOR = 1e6;
inline constexpr std::uint64_t DEFAULT_SEED = 1;
inline constexpr double DEFAULT_CONFIDENCE = 0.95;
inline constexpr const char* DEFAULT_OUTPUT = lagtable::INPUT_FILE;  // the file lagtable reads
// --max-label: a line held whole may take this much memory on each thread.
inline constexpr std::size_t LARGEST_MAX_LABEL = std::size_t{1} << 30U;

struct FitOptions {
  std::string input{cli::STANDARD_INPUT_OPERAND};
  InputLayout layout;
  StateOrder order = StateOrder::NATURAL;
  std::vector<std::string> states;  // --states; empty when not given
  EstimateSettings estimation;
  std::string output{DEFAULT_OUTPUT};
  bool force = false;
  std::size_t lags = DEFAULT_LAGS;
  std::optional<std::string> labelFile;
  bool json = false;
  std::optional<std::string> jsonFile;  // with json: the file, or standard output
  std::optional<std::string> observedFile;
  std::size_t checkLags = DEFAULT_CHECK_LAGS;
  BootstrapMode bootstrap = BootstrapMode::AUTOMATIC;
  std::size_t simulations = 0;  // with BootstrapMode::FIXED
  std::uint64_t seed = DEFAULT_SEED;
  std::vector<std::string> counts;        // --counts, in order; read in place of the input
  std::optional<std::string> saveCounts;  // --save-counts
  std::optional<std::string> inputName;   // --input-name
  bool quiet = false;
  // --homogeneity: by the --by groups, or by the parts of each sequence.
  std::optional<Grouping> homogeneity;
  std::size_t windows = 0;  // with Grouping::WINDOWS
};

const cli::ProgramInterface& lagfitProgram();

// Throws cli::UsageError.
FitOptions fitOptionsFrom(const cli::ParsedArguments& arguments);

}  // namespace lagfit
