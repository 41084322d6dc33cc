// The whole of a lagplot run apart from the process itself: the command
// line in, the drawing or listing out, messages and the exit status. The
// standard streams are parameters so that tests can run it in-process.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace lagplot {

constexpr int EXIT_DONE = 0;
constexpr int EXIT_BAD_TABLE = 1;  // the table cannot be read, or the output cannot be written
constexpr int EXIT_USAGE = 2;

// arguments: those after the program's name.
int runLagplot(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err);

}  // namespace lagplot
