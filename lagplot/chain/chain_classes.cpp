// The classes and the kinds of states are lagcheck's own; only the period
// of the whole chain is put together here.
#include "lagplot/chain/chain_classes.h"

#include <numeric>

#include "lagcheck/analysis/reachability.h"

namespace lagplot {

ChainClasses classifyChain(const lagcheck::SquareMatrix& matrix) {
  ChainClasses chain;
  chain.structure = lagcheck::findCommunicatingClasses(matrix);
  const lagcheck::Reachability reachability(matrix, chain.structure);
  chain.roles = lagcheck::classifyStates(chain.structure, reachability);
  for (const auto& found : chain.structure.classes) {
    if (found.closed && found.period > 0) chain.period = std::lcm(chain.period, found.period);
  }
  return chain;
}

}  // namespace lagplot
