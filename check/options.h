// lagcheck's command line: lagcheck [OPTIONS] [TPM.TXT]. Parsing decides
// what the program does and never prints; the texts of the help and of the
// usage line live here as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/analysis/chain_analysis.h"

namespace lagcheck {

constexpr std::string_view DEFAULT_INPUT = "TPM.TXT";

struct CheckOptions {
  std::string inputPath{DEFAULT_INPUT};
  bool quiet = false;
  AnalysisSettings settings;
};

enum class CommandAction { RUN, SHOW_HELP, SHOW_VERSION, USAGE_ERROR };

struct CommandLine {
  CommandAction action = CommandAction::RUN;
  CheckOptions options;
  std::string error;  // what is wrong, for USAGE_ERROR
};

// The arguments after the program name. Options and the file may come in
// any order; "--" ends the options. The first help or version request, or
// the first mistake, decides the action.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments);

std::string usageLine();
std::string helpText();

}  // namespace lagcheck
