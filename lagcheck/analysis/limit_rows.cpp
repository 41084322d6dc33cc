// Each entry is one product of two values that are each within about one
// rounding, so the limits are within a few.
#include "lagcheck/analysis/limit_rows.h"

#include <cstddef>

namespace lagcheck {

SquareMatrix limitRowsOf(const ClassStructure& structure, const std::vector<double>& stationary,
                         const Absorption& absorption) {
  const std::size_t order = structure.classOfState.size();
  SquareMatrix limits = zeroMatrix(order);
  for (std::size_t state = 0; state < order; ++state) {
    const CommunicatingClass& own = structure.classes[structure.classOfState[state]];
    if (!own.closed) continue;
    for (std::size_t member : own.states) limits(state, member) = stationary[member];
  }
  for (std::size_t i = 0; i < absorption.transientStates.size(); ++i) {
    for (std::size_t c = 0; c < absorption.closedClasses.size(); ++c) {
      for (std::size_t member : structure.classes[absorption.closedClasses[c]].states) {
        limits(absorption.transientStates[i], member) = absorption.probabilities[i][c] * stationary[member];
      }
    }
  }
  return limits;
}

}  // namespace lagcheck
