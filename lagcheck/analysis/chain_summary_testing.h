// Kolmogorov's criterion on its own, which the summary of a chain applies
// and the tests check alone.
#pragma once

#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// Whether pi(i) p(i,j) = pi(j) p(j,i) can hold for the chain, whatever its
// stationary distribution: Kolmogorov's criterion, that every cycle has the
// same product of chances both ways round. The products are taken along a
// tree of the chain's pairs of edges from state 1, and checked on every
// other pair within the rounding that entries written in decimals and
// divided by their row sums can have, about 8 units of 2^-53 for each step
// of the cycle.
bool satisfiesDetailedBalance(const SquareMatrix& chain);

}  // namespace lagcheck
