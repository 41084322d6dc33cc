// The linear systems behind the limits, each solved with RefinedSolver.
//
// Stationary distribution of a closed class with states s_0 … s_{m−1}: the
// equations sum_l x_l P(s_l, s_k) − x_k = 0 for k < m − 1, and in place of
// the last of them, which the others imply, sum_l x_l = 1.
//
// Chances of ending in a closed class C from the transient states t_0 …:
// h = Q h + r, where Q is P among the transient states and r(i) the chance
// of a step from t_i straight into C; so (I − Q) h = r.
#include "check/analysis/limit_distributions.h"

#include <cstddef>
#include <utility>

#include "check/analysis/compensated_arithmetic.h"
#include "check/analysis/refined_solver.h"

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
  const std::vector<double> solution = RefinedSolver(size, std::move(system)).solve(rightHandSide);
  for (std::size_t l = 0; l < size; ++l) stationary[states[l]] = solution[l];
}

std::vector<std::size_t> transientStates(const ClassStructure& structure) {
  std::vector<std::size_t> states;
  for (std::size_t state = 0; state < structure.classOfState.size(); ++state) {
    if (!structure.classes[structure.classOfState[state]].closed) states.push_back(state);
  }
  return states;
}

// For each closed class (indexed as in the structure; empty for transient
// classes), the chance of ending in it from each transient state.
std::vector<std::vector<double>> endChances(const SquareMatrix& matrix, const ClassStructure& structure,
                                            const std::vector<std::size_t>& transient) {
  const std::size_t size = transient.size();
  std::vector<std::vector<double>> chances(structure.classes.size());
  if (structure.closedClassCount() == 1) {
    // Every transient state ends in the one closed class for certain.
    for (std::size_t target = 0; target < chances.size(); ++target) {
      if (structure.classes[target].closed) chances[target].assign(size, 1.0);
    }
    return chances;
  }
  std::vector<ExactPair> system(size * size);
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j < size; ++j) {
      const double entry = matrix(transient[i], transient[j]);
      system[i * size + j] = i == j ? exactSum(1.0, -entry) : ExactPair{-entry, 0.0};
    }
  }
  const RefinedSolver solver(size, std::move(system));
  for (std::size_t target = 0; target < chances.size(); ++target) {
    if (!structure.classes[target].closed) continue;
    std::vector<double> stepInto(size);
    for (std::size_t i = 0; i < size; ++i) {
      CompensatedSum sum;
      for (std::size_t member : structure.classes[target].states) sum.add(matrix(transient[i], member));
      stepInto[i] = sum.value();
    }
    chances[target] = solver.solve(stepInto);
  }
  return chances;
}

}  // namespace

std::vector<double> stationaryDistributions(const SquareMatrix& matrix, const ClassStructure& structure) {
  std::vector<double> stationary(matrix.order, 0.0);
  for (const CommunicatingClass& found : structure.classes) {
    if (found.closed) solveClassDistribution(matrix, found.states, stationary);
  }
  return stationary;
}

SquareMatrix limitRows(const SquareMatrix& matrix, const ClassStructure& structure,
                       const std::vector<double>& stationary) {
  SquareMatrix limits = zeroMatrix(matrix.order);
  for (std::size_t state = 0; state < matrix.order; ++state) {
    const CommunicatingClass& own = structure.classes[structure.classOfState[state]];
    if (!own.closed) continue;
    for (std::size_t member : own.states) limits(state, member) = stationary[member];
  }
  const std::vector<std::size_t> transient = transientStates(structure);
  if (transient.empty()) return limits;
  const std::vector<std::vector<double>> chances = endChances(matrix, structure, transient);
  for (std::size_t target = 0; target < structure.classes.size(); ++target) {
    if (!structure.classes[target].closed) continue;
    for (std::size_t i = 0; i < transient.size(); ++i) {
      for (std::size_t member : structure.classes[target].states) {
        limits(transient[i], member) = chances[target][i] * stationary[member];
      }
    }
  }
  return limits;
}

}  // namespace lagcheck
