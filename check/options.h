// lagcheck's command line: lagcheck [OPTIONS] [TPM.TXT]. The options are
// read by the companions' parser (cli/option_parser.h); this file gives
// lagcheck's options and help, and the settings of a run from what was
// given.
#pragma once

#include <string>
#include <string_view>

#include "check/chain_analysis.h"
#include "cli/option_parser.h"
#include "cli/program.h"

namespace lagcheck {

constexpr std::string_view DEFAULT_INPUT = "TPM.TXT";

struct CheckOptions {
  std::string inputPath{DEFAULT_INPUT};
  bool quiet = false;
  AnalysisSettings settings;
};

// lagcheck's name, synopsis, options and help.
const cli::ProgramInterface& lagcheckProgram();

// The settings of a run from its parsed command line; throws cli::UsageError.
CheckOptions checkOptionsFrom(const cli::ParsedArguments& arguments);

}  // namespace lagcheck
