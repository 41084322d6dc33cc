// The classes of the chain, found as lagcheck finds them (its analysis
// room): the communicating classes of the graph of P > 0, closed or
// transient, each state recurrent, absorbing or transient, and the period
// of the chain: the least common multiple of the periods of its closed
// classes, after which every row of P^L repeats its pattern.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/state_kinds.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagplot {

struct ChainClasses {
  lagcheck::ClassStructure structure;
  std::vector<lagcheck::StateRole> roles;  // for each state, from 0
  std::size_t period = 1;
};

ChainClasses classifyChain(const lagcheck::SquareMatrix& matrix);

}  // namespace lagplot
