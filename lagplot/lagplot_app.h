// The whole of a lagplot run apart from the process itself: the command
// line in, the drawing or listing out, messages and the exit status (the
// companions' statuses, cli/exit_status.h: 0 done, 1 a table that cannot be
// read or an output that cannot be written, 2 a usage error). The standard
// streams are parameters so that tests can run it in-process.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

namespace lagplot {

// arguments: those after the program's name.
int runLagplot(const std::vector<std::string_view>& arguments, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace lagplot
