// lagcheck's command line: lagcheck [OPTIONS] [TPM.TXT]. The options are
// read by the companions' parser (cli/option_parser.h); this file gives
// lagcheck's options and help, and the settings of a run from what was
// given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parser.h"
#include "cli/program.h"
#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/report/whole_report.h"
#include "lagtable/table_layout.h"

namespace lagcheck {

constexpr std::string_view DEFAULT_INPUT = lagtable::INPUT_FILE;

// The states of --committor as given, numbered from 1.
struct CommittorStates {
  std::vector<int> from;  // A, ascending
  std::vector<int> to;    // B, ascending
};

struct CheckOptions {
  std::string inputPath{DEFAULT_INPUT};
  bool quiet = false;
  AnalysisSettings settings;
  // --json: the JSON document, to the file given with it, or to standard
  // output in place of the report when none or "-" is given.
  bool json = false;
  std::optional<std::string> jsonPath;
  int digits = DEFAULT_DIGITS;
  std::optional<CommittorStates> committor;
  std::optional<std::string> labelsPath;  // lagfit's state map
  // The first-passage table, to this file, or to standard output in place
  // of the report for "-".
  std::optional<std::string> firstPassagePath;
};

// lagcheck's name, synopsis, options and help.
const cli::ProgramInterface& lagcheckProgram();

// The settings of a run from its parsed command line; throws cli::UsageError.
CheckOptions checkOptionsFrom(const cli::ParsedArguments& arguments);

}  // namespace lagcheck
