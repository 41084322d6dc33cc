// How long the chain takes inside each closed class: the mean first-passage
// time m(i,j), the expected number of steps from i until the chain first
// stands on j, for i and j in the same closed class; with i = j, the steps
// until it first comes back, the mean recurrence time 1/pi(j).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct ClassPassageTimes {
  std::size_t classIndex = 0;       // into ClassStructure::classes
  std::vector<std::size_t> states;  // the class's states, ascending
  // [k][l]: m(states[k], states[l]); the diagonal holds the recurrence times.
  std::vector<std::vector<double>> meanFirstPassage;
};

struct PassageTimes {
  std::vector<ClassPassageTimes> classes;  // one for each closed class, in class order
  // Per state: 1/pi(j) for a recurrent state; nothing for a transient one,
  // which the chain may never see again.
  std::vector<std::optional<double>> recurrenceTimes;
};

// For each closed class C and each target j in it, m(·, j) solves
// (I − P_{C∖j}) m = 1 over the other states of C, the class's own chain with
// j made absorbing, with RefinedSolver; stationary is per state, as
// stationaryDistributions gives it.
PassageTimes findPassageTimes(const SquareMatrix& matrix, const ClassStructure& structure,
                              const std::vector<double>& stationary);

}  // namespace lagcheck
