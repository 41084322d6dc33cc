// A breadth-first search from every state: at 80 states and a dense matrix
// that is half a million edge looks, far below the cost of one solve.
#include "check/analysis/reachability.h"

#include <algorithm>

namespace lagcheck {

Reachability::Reachability(const SquareMatrix& matrix) : order_(matrix.order), reached_(order_ * order_, false) {
  std::vector<std::size_t> queue;
  for (std::size_t start = 0; start < order_; ++start) {
    queue.assign(1, start);
    reached_[start * order_ + start] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
      const std::size_t from = queue[next];
      for (std::size_t to = 0; to < order_; ++to) {
        if (matrix(from, to) > 0.0 && !reached_[start * order_ + to]) {
          reached_[start * order_ + to] = true;
          queue.push_back(to);
        }
      }
    }
  }
}

bool Reachability::reachesAny(std::size_t from, const std::vector<std::size_t>& states) const {
  return std::any_of(states.begin(), states.end(), [&](std::size_t to) { return reaches(from, to); });
}

}  // namespace lagcheck
