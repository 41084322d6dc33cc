// One factorisation per class serves every target. With A = I − P_C the
// class's system, singular with the left null vector pi, the system for a
// target j, (A m)(i) = 1 for i ≠ j with m(j) = 0, is refined from m = 0
// with residuals formed from the exact entries of A. Each correction d,
// with (A d)(i) = r(i) for i ≠ j and d(j) = 0, comes from one solve with the
// nonsingular I − P_C + 1 pi: with r(j) chosen so that pi · r = 0, r is in
// the range of A, the solution y of that solve has A y = r, and since
// A 1 = 0, d = y − y(j) 1.
//
// The corrections are only as accurate as that matrix's condition allows,
// but each step cuts the error by about that much, and the residuals carry
// the digits: every m(i,j) comes out within about one rounding even where a
// class nearly falls apart. The shortcut m(i,j) = (z(j,j) − z(i,j))/pi(j)
// with z = (I − P_C + 1 pi)⁻¹ would take the difference of two large
// numbers for the short passages inside a nearly separate part instead.
#include "lagcheck/analysis/passage_times.h"

#include <utility>

#include "lagcheck/analysis/compensated_residual.h"
#include "lagcheck/analysis/refined_solver.h"
#include "lagcheck/analysis/sub_chain_system.h"
#include "lagcheck/analysis/vector_block.h"

namespace lagcheck {
namespace {

constexpr int MAX_REFINEMENT_STEPS = 10;

// Column j of the block: m(·, j). Every target is refined side by side; one
// whose correction leaves it as it was stays so, as it would alone.
VectorBlock stepsToEachTarget(const CompensatedResidual& system, const RefinedSolver& corrections,
                              const std::vector<double>& pi) {
  const std::size_t size = pi.size();
  const VectorBlock ones(size, size, 1.0);
  VectorBlock steps(size, size);
  for (int step = 0; step < MAX_REFINEMENT_STEPS; ++step) {
    // From m = 0 the residual is 1 exactly.
    VectorBlock residual = step == 0 ? ones : system.residual(ones, steps);
    for (std::size_t target = 0; target < size; ++target) {
      residual(target, target) = 0.0;
      double weighted = 0.0;
      for (std::size_t k = 0; k < size; ++k) weighted += pi[k] * residual(k, target);
      residual(target, target) = -weighted / pi[target];
    }
    const VectorBlock solution = corrections.solveWithFactors(std::move(residual));
    bool changed = false;
    for (std::size_t k = 0; k < size; ++k) {
      for (std::size_t target = 0; target < size; ++target) {
        if (k == target) continue;
        const double improved = steps(k, target) + (solution(k, target) - solution(target, target));
        changed = changed || improved != steps(k, target);
        steps(k, target) = improved;
      }
    }
    if (!changed) break;
  }
  return steps;
}

ClassPassageTimes classPassageTimes(const SquareMatrix& matrix, const CommunicatingClass& found,
                                    const std::vector<double>& stationary) {
  ClassPassageTimes times;
  times.states = found.states;
  const std::size_t size = found.states.size();
  std::vector<double> pi(size);
  for (std::size_t k = 0; k < size; ++k) pi[k] = stationary[found.states[k]];
  const std::vector<ExactPair> system = identityMinusSubMatrix(matrix, found.states);
  std::vector<ExactPair> shifted(size * size);
  for (std::size_t k = 0; k < size; ++k) {
    for (std::size_t l = 0; l < size; ++l) shifted[k * size + l] = {system[k * size + l].high + pi[l], 0.0};
  }
  const CompensatedResidual residual(size, system);
  const RefinedSolver corrections(size, shifted);
  const VectorBlock steps = stepsToEachTarget(residual, corrections, pi);
  times.meanFirstPassage = zeroRows(size, size);
  for (std::size_t k = 0; k < size; ++k) {
    for (std::size_t target = 0; target < size; ++target) {
      times.meanFirstPassage[k][target] = k == target ? 1.0 / pi[target] : steps(k, target);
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
