// The chain lagsim draws from: a TPM.TXT read by lagtable's own reading
// (lagcheck/reading), so that a file lagtable refuses is refused with
// lagtable's report, and checked to be a transition matrix by lagcheck's
// rule: every entry at least 0, and every row summing to 1 within
// N x 0.5 x 10^-d for entries of d decimals, at least 1e-6
// (lagcheck/analysis/stochasticity.h, written_precision.h). NLAG is read
// and not used.
#pragma once

#include <string>

#include "lagcheck/reading/square_matrix.h"

namespace lagsim {

// Throws cli::RunFailure with the first fault, at its line and column.
lagcheck::SquareMatrix readChain(const std::string& path);

}  // namespace lagsim
