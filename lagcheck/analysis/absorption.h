// Where the transient states end, and when. With Q the one-step matrix among
// the transient states t_0 … t_{n−1} and R the chances of a step from them
// into each closed class, the fundamental matrix N = (I − Q)⁻¹ holds the
// expected number of visits to t_j from t_i; the chances of ending in each
// closed class are B = N R, the expected number of steps until the chain
// enters a closed class is t = N 1, and its variance comes with it.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/reachability.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct Absorption {
  std::vector<std::size_t> transientStates;  // ascending
  std::vector<std::size_t> closedClasses;    // indices into ClassStructure::classes, ascending
  // [i][c]: the chance of ending in closedClasses[c] from transientStates[i].
  std::vector<std::vector<double>> probabilities;
  std::vector<double> expectedSteps;  // [i]: steps from transientStates[i] into a closed class
  std::vector<double> stepVariance;   // [i]: the variance of that number of steps
  // [i][j]: the expected number of visits to transientStates[j] from
  // transientStates[i], the start counted as a visit (N itself).
  std::vector<std::vector<double>> expectedVisits;

  bool any() const { return !transientStates.empty(); }
};

// Each result is the solution of a system with I − Q, solved with
// RefinedSolver to about one rounding; results that are 0 because the chain
// cannot get there are exactly 0.
Absorption analyseAbsorption(const SquareMatrix& matrix, const ClassStructure& structure,
                             const Reachability& reachability);

}  // namespace lagcheck
