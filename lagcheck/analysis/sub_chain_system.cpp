// The entries of the restricted system, and sums of step chances with their
// rounding errors kept.
#include "lagcheck/analysis/sub_chain_system.h"

namespace lagcheck {

std::vector<ExactPair> identityMinusSubMatrix(const SquareMatrix& matrix, const std::vector<std::size_t>& states) {
  const std::size_t size = states.size();
  std::vector<ExactPair> system(size * size);
  for (std::size_t k = 0; k < size; ++k) {
    for (std::size_t l = 0; l < size; ++l) {
      const double entry = matrix(states[k], states[l]);
      system[k * size + l] = k == l ? exactSum(1.0, -entry) : ExactPair{-entry, 0.0};
    }
  }
  return system;
}

double stepChanceInto(const SquareMatrix& matrix, std::size_t from, const std::vector<std::size_t>& states) {
  CompensatedSum sum;
  for (std::size_t to : states) sum.add(matrix(from, to));
  return sum.value();
}

}  // namespace lagcheck
