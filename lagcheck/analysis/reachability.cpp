// Reaching is a matter of classes: every state of a class reaches what any
// of them reaches. The edges between classes come from one pass over the
// matrix, and a breadth-first search over them from each class, at most 80
// classes, finds the classes it reaches.
#include "lagcheck/analysis/reachability.h"

#include <algorithm>

namespace lagcheck {

Reachability::Reachability(const SquareMatrix& matrix, const ClassStructure& structure)
    : classOfState_(structure.classOfState),
      classCount_(structure.classes.size()),
      reachedClasses_(classCount_ * classCount_, 0) {
  std::vector<char> edges(classCount_ * classCount_, 0);
  for (std::size_t from = 0; from < matrix.order; ++from) {
    for (std::size_t to = 0; to < matrix.order; ++to) {
      if (matrix(from, to) > 0.0) edges[classOfState_[from] * classCount_ + classOfState_[to]] = 1;
    }
  }
  std::vector<std::size_t> queue;
  for (std::size_t start = 0; start < classCount_; ++start) {
    char* const reached = &reachedClasses_[start * classCount_];
    queue.assign(1, start);
    reached[start] = 1;
    for (std::size_t next = 0; next < queue.size(); ++next) {
      for (std::size_t to = 0; to < classCount_; ++to) {
        if (edges[queue[next] * classCount_ + to] != 0 && reached[to] == 0) {
          reached[to] = 1;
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
