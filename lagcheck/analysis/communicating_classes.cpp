// Tarjan's algorithm for the classes, then a breadth-first search inside each
// closed class for its period: with the shortest distances d from one of its
// states, the period is the gcd of d(u) + 1 − d(v) over the edges u → v of
// the class.
#include "lagcheck/analysis/communicating_classes.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <numeric>

namespace lagcheck {
namespace {

// Numbers the classes of a chain, marks each one closed or transient and gives the closed ones a
// period. The depth-first search yields the components, sorting fixes their numbering, and
// classOfState is complete before isClosed and periodOf read it, since both compare the class of
// an edge's end with the class in hand. Only the pattern of positive entries matters; their sizes
// change nothing.
constexpr std::size_t UNVISITED = std::numeric_limits<std::size_t>::max();

bool hasEdge(const SquareMatrix& matrix, std::size_t from, std::size_t to) { return matrix(from, to) > 0.0; }

class ComponentSearch {
 public:
  explicit ComponentSearch(const SquareMatrix& matrix)
      : matrix_(matrix), index_(matrix.order, UNVISITED), lowLink_(matrix.order), onStack_(matrix.order, false) {}

  // Starting again from each state not yet reached covers the states that state 0 does not lead
  // to. The list is moved out at the end, so an object serves for one run.
  std::vector<std::vector<std::size_t>> run() {
    for (std::size_t state = 0; state < matrix_.order; ++state) {
      if (index_[state] == UNVISITED) visit(state);
    }
    return std::move(components_);
  }

 private:
  void visit(std::size_t state) {
    index_[state] = lowLink_[state] = nextIndex_++;
    stack_.push_back(state);
    onStack_[state] = true;
    for (std::size_t next = 0; next < matrix_.order; ++next) {
      if (!hasEdge(matrix_, state, next)) continue;
      if (index_[next] == UNVISITED) {
        visit(next);
        lowLink_[state] = std::min(lowLink_[state], lowLink_[next]);
      } else if (onStack_[next]) {
        // A state still on the stack belongs to a class that is not complete, so its index may
        // lower the link. One already popped lies in a finished class with no way back here;
        // counting it would spoil the test for a root below.
        lowLink_[state] = std::min(lowLink_[state], index_[next]);
      }
    }
    // Equality means that no earlier state on the stack can be reached, so this state and all
    // above it form one class. With edges 0→1, 1→0 and 1→2, state 2 is popped alone first, then 1
    // and 0 together.
    if (lowLink_[state] != index_[state]) return;
    std::vector<std::size_t> component;
    std::size_t member = 0;
    do {
      member = stack_.back();
      stack_.pop_back();
      onStack_[member] = false;
      component.push_back(member);
    } while (member != state);
    std::sort(component.begin(), component.end());
    components_.push_back(std::move(component));
  }

  const SquareMatrix& matrix_;
  std::vector<std::size_t> index_;
  std::vector<std::size_t> lowLink_;
  std::vector<bool> onStack_;
  std::vector<std::size_t> stack_;
  std::vector<std::vector<std::size_t>> components_;
  std::size_t nextIndex_ = 0;
};

bool isClosed(const SquareMatrix& matrix, const std::vector<std::size_t>& classOfState, std::size_t classIndex,
              const std::vector<std::size_t>& states) {
  for (std::size_t from : states) {
    for (std::size_t to = 0; to < matrix.order; ++to) {
      if (hasEdge(matrix, from, to) && classOfState[to] != classIndex) return false;
    }
  }
  return true;
}

std::size_t periodOf(const SquareMatrix& matrix, const std::vector<std::size_t>& classOfState, std::size_t classIndex,
                     const std::vector<std::size_t>& states) {
  std::vector<std::size_t> distance(matrix.order, UNVISITED);
  std::deque<std::size_t> queue{states.front()};
  distance[states.front()] = 0;
  while (!queue.empty()) {
    const std::size_t from = queue.front();
    queue.pop_front();
    for (std::size_t to = 0; to < matrix.order; ++to) {
      if (hasEdge(matrix, from, to) && classOfState[to] == classIndex && distance[to] == UNVISITED) {
        distance[to] = distance[from] + 1;
        queue.push_back(to);
      }
    }
  }
  std::size_t period = 0;
  for (std::size_t from : states) {
    for (std::size_t to : states) {
      // The shortest distances give d(to) ≤ d(from) + 1 on every edge, so the unsigned difference
      // cannot wrap. Tree edges contribute 0, which leaves the gcd as it is. In the cycle 0→1→2→0
      // the distances are 0, 1, 2 and the last edge gives 2 + 1 − 0 = 3, the period; a loop at 0
      // would add 1 and make it 1.
      if (hasEdge(matrix, from, to)) period = std::gcd(period, distance[from] + 1 - distance[to]);
    }
  }
  return period;
}

}  // namespace

bool ClassStructure::aperiodic() const {
  return std::all_of(classes.begin(), classes.end(), [](const auto& c) { return !c.closed || c.period == 1; });
}

std::size_t ClassStructure::closedClassCount() const {
  return static_cast<std::size_t>(
      std::count_if(classes.begin(), classes.end(), [](const auto& c) { return c.closed; }));
}

ClassStructure findCommunicatingClasses(const SquareMatrix& matrix) {
  auto components = ComponentSearch(matrix).run();
  // The search completes classes in an order that depends on the edges. The lists are ascending
  // and share no state, so comparing them orders the classes by their first states.
  std::sort(components.begin(), components.end());
  ClassStructure structure;
  structure.classOfState.resize(matrix.order);
  for (std::size_t classIndex = 0; classIndex < components.size(); ++classIndex) {
    for (std::size_t state : components[classIndex]) structure.classOfState[state] = classIndex;
  }
  for (std::size_t classIndex = 0; classIndex < components.size(); ++classIndex) {
    CommunicatingClass found{std::move(components[classIndex])};
    found.closed = isClosed(matrix, structure.classOfState, classIndex, found.states);
    if (found.closed) found.period = periodOf(matrix, structure.classOfState, classIndex, found.states);
    structure.classes.push_back(std::move(found));
  }
  return structure;
}

}  // namespace lagcheck
