// The stationary distributions. Each closed class C has one of its own, the
// solution of pi P = pi with the entries of pi summing to 1, zero outside C.
// From a state of C the powers tend to it (on average over a cycle, when C
// has a period above 1); limit_rows.h mixes them for the transient states.
#pragma once

#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// For each state, the stationary distribution of its closed class at that
// state, and 0 for a transient state. With a single closed class this is
// the chain's one stationary distribution.
std::vector<double> stationaryDistributions(const SquareMatrix& matrix, const ClassStructure& structure);

}  // namespace lagcheck
