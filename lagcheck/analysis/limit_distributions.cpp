// The linear system behind each stationary distribution, solved with
// RefinedSolver.
//
// Stationary distribution of a closed class with states s_0 … s_{m−1}: the
// equations sum_l x_l P(s_l, s_k) − x_k = 0 for k < m − 1, and in place of
// the last of them, which the others imply, sum_l x_l = 1.
#include "lagcheck/analysis/limit_distributions.h"

#include <cstddef>

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/refined_solver.h"

namespace lagcheck {
namespace {

void solveClassDistribution(const SquareMatrix& matrix, const std::vector<std::size_t>& states,
                            std::vector<double>& stationary) {
  const std::size_t size = states.size();
  std::vector<ExactPair> system(size * size);
  for (std::size_t k = 0; k + 1 < size; ++k) {
    for (std::size_t l = 0; l < size; ++l) {
      const double entry = matrix(states[l], states[k]);
      system[k * size + l] = l == k ? exactSum(entry, -1.0) : ExactPair{entry, 0.0};
    }
  }
  for (std::size_t l = 0; l < size; ++l) system[(size - 1) * size + l] = {1.0, 0.0};
  std::vector<double> rightHandSide(size, 0.0);
  rightHandSide[size - 1] = 1.0;
  const std::vector<double> solution = RefinedSolver(size, system).solve(rightHandSide);
  for (std::size_t l = 0; l < size; ++l) stationary[states[l]] = solution[l];
}

}  // namespace

std::vector<double> stationaryDistributions(const SquareMatrix& matrix, const ClassStructure& structure) {
  std::vector<double> stationary(matrix.order, 0.0);
  for (const CommunicatingClass& found : structure.classes) {
    if (found.closed) solveClassDistribution(matrix, found.states, stationary);
  }
  return stationary;
}

}  // namespace lagcheck
