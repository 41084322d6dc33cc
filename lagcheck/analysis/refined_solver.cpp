// The factorisation P A = L U, the two triangular solves, and the refinement
// loop. The loop stops when a correction leaves the solution as it was, or
// after a fixed number of steps: near a rounding boundary the last bit may
// swing back and forth.
#include "lagcheck/analysis/refined_solver.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace lagcheck {
namespace {

constexpr int MAX_REFINEMENT_STEPS = 10;

}  // namespace

RefinedSolver::RefinedSolver(std::size_t order, const std::vector<ExactPair>& matrix)
    : order_(order), residual_(order, matrix), factors_(order * order), pivotRows_(order) {
  double largestEntry = 0.0;
  for (std::size_t at = 0; at < order * order; ++at) {
    factors_[at] = matrix[at].high;
    largestEntry = std::max(largestEntry, std::fabs(factors_[at]));
  }
  // A pivot that comes out exactly zero is a rounding accident in a system
  // that is nonsingular; a tiny one in its place lets the refinement finish
  // the job.
  const double smallestPivot = largestEntry > 0.0 ? DBL_EPSILON * largestEntry : DBL_MIN;
  auto at = [this](std::size_t row, std::size_t column) -> double& { return factors_[row * order_ + column]; };
  for (std::size_t step = 0; step < order; ++step) {
    std::size_t pivotRow = step;
    for (std::size_t row = step + 1; row < order; ++row) {
      if (std::fabs(at(row, step)) > std::fabs(at(pivotRow, step))) pivotRow = row;
    }
    pivotRows_[step] = pivotRow;
    if (pivotRow != step) {
      for (std::size_t column = 0; column < order; ++column) std::swap(at(step, column), at(pivotRow, column));
    }
    if (at(step, step) == 0.0) at(step, step) = smallestPivot;
    for (std::size_t row = step + 1; row < order; ++row) {
      const double multiplier = at(row, step) / at(step, step);
      at(row, step) = multiplier;
      for (std::size_t column = step + 1; column < order; ++column) at(row, column) -= multiplier * at(step, column);
    }
  }
}

VectorBlock RefinedSolver::solveWithFactors(VectorBlock values) const {
  const std::size_t count = values.count;
  auto at = [this](std::size_t row, std::size_t column) { return factors_[row * order_ + column]; };
  for (std::size_t step = 0; step < order_; ++step) {
    if (pivotRows_[step] != step) {
      std::swap_ranges(values.row(step), values.row(step) + count, values.row(pivotRows_[step]));
    }
  }
  for (std::size_t row = 0; row < order_; ++row) {
    double* const target = values.row(row);
    for (std::size_t column = 0; column < row; ++column) {
      const double factor = at(row, column);
      if (factor == 0.0) continue;  // it would change at most the sign of a zero
      const double* const source = values.row(column);
      for (std::size_t v = 0; v < count; ++v) target[v] -= factor * source[v];
    }
  }
  for (std::size_t row = order_; row-- > 0;) {
    double* const target = values.row(row);
    for (std::size_t column = row + 1; column < order_; ++column) {
      const double factor = at(row, column);
      if (factor == 0.0) continue;  // it would change at most the sign of a zero
      const double* const source = values.row(column);
      for (std::size_t v = 0; v < count; ++v) target[v] -= factor * source[v];
    }
    const double pivot = at(row, row);
    for (std::size_t v = 0; v < count; ++v) target[v] /= pivot;
  }
  return values;
}

// Once a vector's correction leaves it as it was, its residual and so its
// correction stay the same: it rests while the others go on.
VectorBlock RefinedSolver::solve(const VectorBlock& rightHandSides) const {
  VectorBlock solutions = solveWithFactors(rightHandSides);
  for (int step = 0; step < MAX_REFINEMENT_STEPS; ++step) {
    const VectorBlock corrections = solveWithFactors(residual_.residual(rightHandSides, solutions));
    bool changed = false;
    for (std::size_t at = 0; at < solutions.entries.size(); ++at) {
      const double improved = solutions.entries[at] + corrections.entries[at];
      changed = changed || improved != solutions.entries[at];
      solutions.entries[at] = improved;
    }
    if (!changed) break;
  }
  return solutions;
}

std::vector<double> RefinedSolver::solve(const std::vector<double>& rightHandSide) const {
  return solve(blockOf(rightHandSide)).entries;
}

}  // namespace lagcheck
