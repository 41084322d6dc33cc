// Which states a chain can reach from each state, in any number of steps
// (none included: every state reaches itself). The analyses use it to know
// which of their results are zero exactly, so that a solve leaves no
// rounding residue where the chain cannot go at all.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

class Reachability {
 public:
  Reachability(const SquareMatrix& matrix, const ClassStructure& structure);

  bool reaches(std::size_t from, std::size_t to) const {
    return reachedClasses_[classOfState_[from] * classCount_ + classOfState_[to]] != 0;
  }
  // Whether any of the states is reachable from from.
  bool reachesAny(std::size_t from, const std::vector<std::size_t>& states) const;

 private:
  std::vector<std::size_t> classOfState_;
  std::size_t classCount_;
  std::vector<char> reachedClasses_;  // class by class, row by row
};

}  // namespace lagcheck
