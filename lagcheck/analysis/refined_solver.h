// A dense linear system A x = b solved by Gaussian elimination with partial
// pivoting, then improved by iterative refinement whose residuals are formed
// in about twice the working precision (compensated_arithmetic.h).
//
// Elimination alone leaves an error of roughly the condition number times
// the unit roundoff, and chains that come close to falling apart are badly
// conditioned. With the residual b − A x formed from the exact entries of A
// and accumulated with the rounding errors kept, each refinement step gains
// the digits that elimination lost, until every component is within about
// one rounding of the exact solution for any system whose condition number
// stays well below 10^16. It is all double arithmetic, so the answers are
// the same on every platform.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/compensated_residual.h"
#include "lagcheck/analysis/vector_block.h"

namespace lagcheck {

class RefinedSolver {
 public:
  // The entries of A row by row, each as an exact pair (an entry formed as
  // 1 − P(i,i) stays exact that way). A must be nonsingular.
  RefinedSolver(std::size_t order, const std::vector<ExactPair>& matrix);

  std::vector<double> solve(const std::vector<double>& rightHandSide) const;
  // Each vector of the block solved as solve would solve it alone.
  VectorBlock solve(const VectorBlock& rightHandSides) const;

  // The solutions by elimination alone, without refinement: as accurate as
  // the condition of A allows, which makes them the correction steps of a
  // refinement against a nearby system.
  VectorBlock solveWithFactors(VectorBlock values) const;

 private:
  std::size_t order_;
  CompensatedResidual residual_;
  std::vector<double> factors_;  // L below the diagonal (unit diagonal), U on and above it
  std::vector<std::size_t> pivotRows_;
};

}  // namespace lagcheck
