// One factorisation of I − Q serves every right-hand side. The variance is
// solved for directly rather than as E[T²] − t², which would cancel: with T_i
// the steps from t_i and X the state after one step, the law of total
// variance gives
//   Var T_i = sum_k P(i,k) Var T_k + sum_k P(i,k) (t_k + 1 − t_i)²,
// the first sum over the transient states k and the second over all states,
// with t_k = 0 in a closed class. Every term of the right-hand side is 0 or
// more, so nothing cancels, and a chain that moves on one fixed path gets a
// variance of exactly 0.
#include "lagcheck/analysis/absorption.h"

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/refined_solver.h"
#include "lagcheck/analysis/sub_chain_system.h"
#include "lagcheck/analysis/vector_block.h"

namespace lagcheck {
namespace {

std::vector<double> varianceRightHandSide(const SquareMatrix& matrix, const Absorption& absorption) {
  std::vector<double> stepsOf(matrix.order, 0.0);
  for (std::size_t i = 0; i < absorption.transientStates.size(); ++i) {
    stepsOf[absorption.transientStates[i]] = absorption.expectedSteps[i];
  }
  std::vector<double> rightHandSide;
  for (std::size_t i = 0; i < absorption.transientStates.size(); ++i) {
    const std::size_t from = absorption.transientStates[i];
    CompensatedSum sum;
    for (std::size_t to = 0; to < matrix.order; ++to) {
      if (matrix(from, to) <= 0.0) continue;
      const double spread = (stepsOf[to] - stepsOf[from]) + 1.0;
      sum.addProduct(matrix(from, to), spread * spread);
    }
    rightHandSide.push_back(sum.value());
  }
  return rightHandSide;
}

}  // namespace

Absorption analyseAbsorption(const SquareMatrix& matrix, const ClassStructure& structure,
                             const Reachability& reachability) {
  Absorption absorption;
  for (std::size_t state = 0; state < matrix.order; ++state) {
    if (!structure.classes[structure.classOfState[state]].closed) absorption.transientStates.push_back(state);
  }
  for (std::size_t index = 0; index < structure.classes.size(); ++index) {
    if (structure.classes[index].closed) absorption.closedClasses.push_back(index);
  }
  const std::vector<std::size_t>& transient = absorption.transientStates;
  const std::size_t size = transient.size();
  if (size == 0) return absorption;
  const RefinedSolver solver(size, identityMinusSubMatrix(matrix, transient));

  const std::size_t classCount = absorption.closedClasses.size();
  VectorBlock stepInto(size, classCount);
  for (std::size_t c = 0; c < classCount; ++c) {
    const std::vector<std::size_t>& members = structure.classes[absorption.closedClasses[c]].states;
    for (std::size_t i = 0; i < size; ++i) stepInto(i, c) = stepChanceInto(matrix, transient[i], members);
  }
  // With one closed class the chain ends there for certain; a solve would
  // give 1 only as nearly as the rows sum to 1.
  const VectorBlock chances = classCount == 1 ? VectorBlock(size, 1, 1.0) : solver.solve(stepInto);
  absorption.probabilities = zeroRows(size, classCount);
  for (std::size_t c = 0; c < classCount; ++c) {
    const std::vector<std::size_t>& members = structure.classes[absorption.closedClasses[c]].states;
    for (std::size_t i = 0; i < size; ++i) {
      if (reachability.reachesAny(transient[i], members)) absorption.probabilities[i][c] = chances(i, c);
    }
  }

  absorption.expectedSteps = solver.solve(std::vector<double>(size, 1.0));
  absorption.stepVariance = solver.solve(varianceRightHandSide(matrix, absorption));

  VectorBlock identity(size, size);
  for (std::size_t j = 0; j < size; ++j) identity(j, j) = 1.0;
  const VectorBlock visits = solver.solve(identity);
  absorption.expectedVisits = zeroRows(size, size);
  for (std::size_t i = 0; i < size; ++i) {
    for (std::size_t j = 0; j < size; ++j) {
      if (reachability.reaches(transient[i], transient[j])) absorption.expectedVisits[i][j] = visits(i, j);
    }
  }
  return absorption;
}

}  // namespace lagcheck
