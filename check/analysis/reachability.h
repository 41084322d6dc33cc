// Which states a chain can reach from each state, in any number of steps
// (none included: every state reaches itself). The analyses use it to know
// which of their results are zero exactly, so that a solve leaves no
// rounding residue where the chain cannot go at all.
#pragma once

#include <cstddef>
#include <vector>

#include "check/reading/square_matrix.h"

namespace lagcheck {

class Reachability {
 public:
  explicit Reachability(const SquareMatrix& matrix);

  bool reaches(std::size_t from, std::size_t to) const { return reached_[from * order_ + to]; }
  // Whether any of the states, ascending or not, is reachable from from.
  bool reachesAny(std::size_t from, const std::vector<std::size_t>& states) const;

 private:
  std::size_t order_;
  std::vector<bool> reached_;  // row by row
};

}  // namespace lagcheck
