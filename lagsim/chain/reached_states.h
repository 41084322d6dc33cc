// The states a sequence can stand on: those the chain reaches, in any
// number of steps, from a state its start chances allow. Where a long
// sequence is drawn in blocks, only these can be the state a block starts
// from.
#pragma once

#include <cstdint>
#include <vector>

#include "lagcheck/reading/square_matrix.h"

namespace lagsim {

// Ascending.
std::vector<std::uint8_t> reachedStates(const lagcheck::SquareMatrix& matrix, const std::vector<double>& start);

}  // namespace lagsim
