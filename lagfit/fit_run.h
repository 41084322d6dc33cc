// One run of lagfit: the outputs checked first, so that nothing is lost and
// nothing is half written; then the one pass over the input, the estimate,
// the Markov check, and the files and the report. Failures are
// cli::RunFailure.
#pragma once

#include <ostream>

#include "lagfit/fit_options.h"

namespace lagfit {

// Returns the exit status. err: standard error, for the progress line.
int runFit(const FitOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lagfit
