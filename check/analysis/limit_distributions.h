// What the rows of P^L tend to. Each closed class C has one stationary
// distribution of its own, the solution of pi P = pi with the entries of pi
// summing to 1, zero outside C. From a state of C the powers tend to it
// (on average over a cycle, when C has a period above 1); from a transient
// state they tend to the mixture of the closed classes' distributions,
// weighted by the chances of ending in each class.
#pragma once

#include <vector>

#include "check/analysis/communicating_classes.h"
#include "check/reading/square_matrix.h"

namespace lagcheck {

// For each state, the stationary distribution of its closed class at that
// state, and 0 for a transient state. With a single closed class this is
// the chain's one stationary distribution.
std::vector<double> stationaryDistributions(const SquareMatrix& matrix, const ClassStructure& structure);

// Row i: the limit of p_L(i, ·), averaged over a cycle where a period keeps
// the powers from settling.
SquareMatrix limitRows(const SquareMatrix& matrix, const ClassStructure& structure,
                       const std::vector<double>& stationary);

}  // namespace lagcheck
