// The communicating classes of a chain: the strongly connected components of
// the graph with an edge from i to j wherever P(i,j) > 0. A class is closed
// when no edge leaves it, transient otherwise; every chain has at least one
// closed class. The period of a closed class is the greatest common divisor
// of the lengths of its cycles.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct CommunicatingClass {
  std::vector<std::size_t> states;  // ascending
  bool closed = false;
  std::size_t period = 0;  // 0 for a transient class, whose period is not needed
};

struct ClassStructure {
  std::vector<CommunicatingClass> classes;  // in the order of their first states
  std::vector<std::size_t> classOfState;    // index into classes, for each state

  bool irreducible() const { return classes.size() == 1; }
  // Every closed class has period 1; for an irreducible chain that is the
  // usual aperiodicity of the chain.
  bool aperiodic() const;
  std::size_t closedClassCount() const;
};

ClassStructure findCommunicatingClasses(const SquareMatrix& matrix);

}  // namespace lagcheck
