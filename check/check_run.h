// One run of lagcheck on a file, after its command line has been parsed:
// the file is read, the report goes to out and failures to err, and the
// result is the exit status (0 clean, 1 with warnings or a failure).
#pragma once

#include <ostream>

#include "check/options.h"

namespace lagcheck {

constexpr int STATUS_CLEAN = 0;
constexpr int STATUS_WARNINGS = 1;
constexpr int STATUS_USAGE = 2;

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lagcheck
