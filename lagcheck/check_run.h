// One run of lagcheck on a file, after its command line has been parsed:
// the file is read, the report goes to out, and the result is the exit
// status (cli/exit_status.h: 0 clean, 1 with warnings or when lagtable
// would fail on the file). A file that cannot be read at all is
// cli::RunFailure.
#pragma once

#include <ostream>

#include "lagcheck/check_options.h"

namespace lagcheck {

int runCheck(const CheckOptions& options, std::ostream& out);

}  // namespace lagcheck
