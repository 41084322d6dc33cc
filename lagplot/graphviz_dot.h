// Graphviz's dot, the program that lays out and draws lagplot's graphs: the
// one place where lagplot runs another program. It is found on the PATH,
// and given only files that lagplot made itself in a folder of its own, so
// that no name from the command line ever reaches the command.
#pragma once

#include <string>
#include <string_view>

namespace lagplot {

// The SVG drawing dot makes of the DOT text. Throws cli::RunFailure when
// dot is not on the PATH (naming the package that has it) or fails.
std::string drawWithDot(std::string_view dotText);

}  // namespace lagplot
