// One run of lagsim, after its command line has been parsed: the chain is
// read and checked, its rows and the start chances made into tables, and
// the sequences drawn and written to the output. Failures are
// cli::RunFailure or cli::UsageError.
#pragma once

#include <ostream>

#include "lagsim/sim_options.h"

namespace lagsim {

// out: standard output. Returns the exit status.
int runSimulation(const SimOptions& options, std::ostream& out);

}  // namespace lagsim
