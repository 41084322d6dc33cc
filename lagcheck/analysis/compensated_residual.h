// The residual b − A x of a dense system, each component accumulated in
// about twice the working precision (compensated_arithmetic.h), as the
// refinement of a solution needs it. The entries of A are exact pairs; the
// halves of their high parts are split once, when the system is set up, and
// the components are accumulated side by side, column after column, so that
// the loops have no chain of dependent additions and vectorise.
// Each component sums the same terms in the same order as a CompensatedSum
// over its row would: b, then for each column the product with the high
// part and with the low part, leaving out the parts that are 0.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/vector_block.h"

namespace lagcheck {

class CompensatedResidual {
 public:
  // The entries of A row by row.
  CompensatedResidual(std::size_t order, const std::vector<ExactPair>& matrix);

  // b − A x for each pair of vectors of the two blocks.
  VectorBlock residual(const VectorBlock& rightHandSides, const VectorBlock& solutions) const;

 private:
  // An entry's high part, negated, with its two halves.
  struct HighPart {
    std::size_t row = 0;
    double negatedValue = 0.0;
    double upperHalf = 0.0;
    double lowerHalf = 0.0;
  };
  struct LowPart {
    std::size_t row = 0;
    double negatedValue = 0.0;
  };

  std::size_t order_;
  // Per column, the parts that are not 0, by ascending row.
  std::vector<std::vector<HighPart>> highParts_;
  std::vector<std::vector<LowPart>> lowParts_;
};

}  // namespace lagcheck
