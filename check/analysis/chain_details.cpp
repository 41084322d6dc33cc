// The analyses in the order they depend on each other.
#include "check/analysis/chain_details.h"

#include "check/analysis/limit_rows.h"
#include "check/analysis/reachability.h"

namespace lagcheck {

// Builds reachability once for both the roles and the absorption, then joins absorption with the
// caller's stationary distributions into the limit rows. The structure and distributions passed in
// must belong to this same matrix.
ChainDetails analyseChainDetails(const SquareMatrix& matrix, const ClassStructure& structure,
                                 const std::vector<double>& stationary) {
  const Reachability reachability(matrix);
  ChainDetails details;
  details.roles = classifyStates(structure, reachability);
  details.absorption = analyseAbsorption(matrix, structure, reachability);
  details.passage = findPassageTimes(matrix, structure, stationary);
  details.limits = limitRowsOf(structure, stationary, details.absorption);
  return details;
}

}  // namespace lagcheck
