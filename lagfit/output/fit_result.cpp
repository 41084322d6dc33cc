// The few facts that the report and the JSON document both derive.
#include "lagfit/output/fit_result.h"

#include "cli/state_map.h"

namespace lagfit {

std::uint64_t transitionCount(const FitResult& result) {
  std::uint64_t total = 0;
  for (const std::uint64_t departures : result.estimates->departures) total += departures;
  return total;
}

bool rowIsThin(const Estimates& estimates, std::size_t from) {
  return estimates.departures[from] < THIN_DEPARTURES_PER_STATE * estimates.states;
}

std::string stateMapLine(const FitResult& result, std::size_t state) {
  return cli::stateMapLine(state + 1, result.labels[state]);
}

}  // namespace lagfit
