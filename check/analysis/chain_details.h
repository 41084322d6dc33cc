// What a chain's user asks after the settling lags, for a stochastic matrix:
// each state's kind, where the transient states end and when, the passage
// and recurrence times inside each closed class, and the limit row of every
// state.
#pragma once

#include <vector>

#include "check/analysis/absorption.h"
#include "check/analysis/communicating_classes.h"
#include "check/analysis/passage_times.h"
#include "check/analysis/state_kinds.h"
#include "check/reading/square_matrix.h"

namespace lagcheck {

struct ChainDetails {
  std::vector<StateRole> roles;  // per state
  Absorption absorption;
  PassageTimes passage;
  SquareMatrix limits;  // row i: what p_L(i, ·) tends to, or its average over a period
};

ChainDetails analyseChainDetails(const SquareMatrix& matrix, const ClassStructure& structure,
                                 const std::vector<double>& stationary);

}  // namespace lagcheck
