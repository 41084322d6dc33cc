// One system per target state. Solving each directly keeps every m(i,j) to
// about one rounding even where a class nearly falls apart, whereas the
// shortcut through one fundamental matrix, m(i,j) = (z(j,j) − z(i,j))/pi(j),
// takes the difference of two large numbers for the short passages inside a
// nearly separate part.
#include "check/analysis/passage_times.h"

#include "check/analysis/refined_solver.h"
#include "check/analysis/sub_chain_system.h"

namespace lagcheck {
namespace {

ClassPassageTimes classPassageTimes(const SquareMatrix& matrix, const CommunicatingClass& found,
                                    const std::vector<double>& stationary) {
  ClassPassageTimes times;
  times.states = found.states;
  const std::size_t size = found.states.size();
  times.meanFirstPassage.assign(size, std::vector<double>(size, 0.0));
  for (std::size_t target = 0; target < size; ++target) {
    times.meanFirstPassage[target][target] = 1.0 / stationary[found.states[target]];
    if (size == 1) continue;
    std::vector<std::size_t> others;
    for (std::size_t k = 0; k < size; ++k) {
      if (k != target) others.push_back(found.states[k]);
    }
    const std::vector<double> steps =
        RefinedSolver(size - 1, identityMinusSubMatrix(matrix, others)).solve(std::vector<double>(size - 1, 1.0));
    for (std::size_t k = 0, at = 0; k < size; ++k) {
      if (k != target) times.meanFirstPassage[k][target] = steps[at++];
    }
  }
  return times;
}

}  // namespace

PassageTimes findPassageTimes(const SquareMatrix& matrix, const ClassStructure& structure,
                              const std::vector<double>& stationary) {
  PassageTimes passage;
  passage.recurrenceTimes.resize(matrix.order);
  for (std::size_t index = 0; index < structure.classes.size(); ++index) {
    const CommunicatingClass& found = structure.classes[index];
    if (!found.closed) continue;
    passage.classes.push_back(classPassageTimes(matrix, found, stationary));
    passage.classes.back().classIndex = index;
    for (std::size_t k = 0; k < found.states.size(); ++k) {
      passage.recurrenceTimes[found.states[k]] = passage.classes.back().meanFirstPassage[k][k];
    }
  }
  return passage;
}

}  // namespace lagcheck
