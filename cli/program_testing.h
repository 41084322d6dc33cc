// The project's version and a program's whole help, as runProgram writes
// them, for the tests alone.
#pragma once

#include <string>
#include <string_view>

#include "cli/program.h"

namespace cli {

// The project's version, "1.0.0": the one place that knows it.
std::string_view projectVersion();

// The text of --help.
std::string helpText(const ProgramInterface& program);

}  // namespace cli
