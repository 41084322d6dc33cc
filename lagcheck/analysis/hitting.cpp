// The hitting probabilities come from the fundamental matrix and the
// chances of ending in each closed class, which are already refined to
// about one rounding each; a ratio of two of them, or a sum of products
// that are all 0 or more, keeps that. The committor's states are found by
// a search backwards from B that does not pass through A.
#include "lagcheck/analysis/hitting.h"

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/refined_solver.h"
#include "lagcheck/analysis/sub_chain_system.h"

namespace lagcheck {
namespace {

constexpr std::size_t NOT_TRANSIENT = static_cast<std::size_t>(-1);

}  // namespace

SquareMatrix hittingProbabilities(const SquareMatrix& chain, const ClassStructure& structure,
                                  const Reachability& reachability, const Absorption& absorption) {
  const std::size_t order = chain.order;
  SquareMatrix hitting = zeroMatrix(order);
  std::vector<std::size_t> transientIndex(order, NOT_TRANSIENT);
  for (std::size_t t = 0; t < absorption.transientStates.size(); ++t) transientIndex[absorption.transientStates[t]] = t;
  std::vector<std::size_t> closedIndex(structure.classes.size(), 0);
  for (std::size_t c = 0; c < absorption.closedClasses.size(); ++c) closedIndex[absorption.closedClasses[c]] = c;

  for (std::size_t j = 0; j < order; ++j) {
    const std::size_t classOfJ = structure.classOfState[j];
    if (structure.classes[classOfJ].closed) {
      for (std::size_t i = 0; i < order; ++i) {
        if (structure.classOfState[i] == classOfJ) {
          hitting(i, j) = 1.0;
        } else if (transientIndex[i] != NOT_TRANSIENT) {
          hitting(i, j) = absorption.probabilities[transientIndex[i]][closedIndex[classOfJ]];
        }
      }
      continue;
    }
    const std::size_t tj = transientIndex[j];
    const double visits = absorption.expectedVisits[tj][tj];
    for (std::size_t ti = 0; ti < absorption.transientStates.size(); ++ti) {
      const std::size_t i = absorption.transientStates[ti];
      if (i != j && reachability.reaches(i, j)) hitting(i, j) = absorption.expectedVisits[ti][tj] / visits;
    }
    CompensatedSum returning;
    returning.add(chain(j, j));
    for (std::size_t k : absorption.transientStates) {
      if (k != j && chain(j, k) > 0.0) returning.addProduct(chain(j, k), hitting(k, j));
    }
    hitting(j, j) = returning.value();
  }
  return hitting;
}

std::vector<double> committorOf(const SquareMatrix& chain, const CommittorSets& sets) {
  const std::size_t order = chain.order;
  std::vector<double> committor(order, 0.0);
  std::vector<char> kind(order, 0);  // 1 in A, 2 in B, 3 reaches B avoiding A
  for (std::size_t state : sets.from) kind[state] = 1;
  for (std::size_t state : sets.to) kind[state] = 2;
  std::vector<std::size_t> frontier = sets.to;
  for (std::size_t next = 0; next < frontier.size(); ++next) {
    for (std::size_t before = 0; before < order; ++before) {
      if (kind[before] == 0 && chain(before, frontier[next]) > 0.0) {
        kind[before] = 3;
        frontier.push_back(before);
      }
    }
  }
  std::vector<std::size_t> between;
  for (std::size_t state = 0; state < order; ++state) {
    if (kind[state] == 3) between.push_back(state);
  }
  for (std::size_t state : sets.to) committor[state] = 1.0;
  if (between.empty()) return committor;
  std::vector<double> stepIntoB;
  stepIntoB.reserve(between.size());
  for (std::size_t state : between) stepIntoB.push_back(stepChanceInto(chain, state, sets.to));
  const std::vector<double> solution =
      RefinedSolver(between.size(), identityMinusSubMatrix(chain, between)).solve(stepIntoB);
  for (std::size_t k = 0; k < between.size(); ++k) committor[between[k]] = solution[k];
  return committor;
}

}  // namespace lagcheck
