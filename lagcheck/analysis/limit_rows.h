// The limit row of every state, a transient one's included: from a state of
// a closed class, the class's pi; from a transient state, the sum over the
// closed classes of the chance of ending in each times its pi. Where a row
// can reach a class with a period above 1 the powers keep cycling, and the
// row is the limit of their average over a period (StateRole says which).
#pragma once

#include <vector>

#include "lagcheck/analysis/absorption.h"
#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

SquareMatrix limitRowsOf(const ClassStructure& structure, const std::vector<double>& stationary,
                         const Absorption& absorption);

}  // namespace lagcheck
