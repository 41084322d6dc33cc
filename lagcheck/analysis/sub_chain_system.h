// The matrix I − P restricted to a set of states, the system behind every
// expected time and every chance of ending somewhere: with S a set that the
// chain leaves for good with chance 1, (I − P_S) x = b has the one solution
// x = sum over n of P_S^n b. Each entry is an exact pair, so that 1 − P(i,i)
// keeps the digits it would lose in one rounding.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// Row k, column l: [k = l] − P(states[k], states[l]), row by row.
std::vector<ExactPair> identityMinusSubMatrix(const SquareMatrix& matrix, const std::vector<std::size_t>& states);

// The chance of a step from the state straight into one of the states.
double stepChanceInto(const SquareMatrix& matrix, std::size_t from, const std::vector<std::size_t>& states);

}  // namespace lagcheck
