// A round has one data set for each worker; worker w takes the round's
// data set w.
#include "lagfit/markov_check/bootstrap_rounds.h"

#include <algorithm>

#include "lagfit/parallel/parallel_work.h"

namespace lagfit {

namespace {

bool allDone(const std::vector<SequentialPValue>& pValues) {
  return std::all_of(pValues.begin(), pValues.end(), [](const SequentialPValue& p) { return p.done(); });
}

}  // namespace

std::size_t runBootstrapRounds(std::vector<SequentialPValue>& pValues, std::size_t workers,
                               const SimulatedStatistics& simulate) {
  const std::size_t round = std::max<std::size_t>(1, workers);
  std::vector<std::vector<double>> statistics(round, std::vector<double>(pValues.size()));
  std::size_t first = 0;
  while (!allDone(pValues)) {
    runInParallel(round, round, [&](std::size_t worker) { simulate(first + worker, worker, statistics[worker]); });
    for (std::size_t at = 0; at < round; ++at) {
      for (std::size_t test = 0; test < pValues.size(); ++test) pValues[test].add(statistics[at][test]);
    }
    first += round;
  }
  std::size_t counted = 0;
  for (const SequentialPValue& p : pValues) counted = std::max(counted, p.simulations());
  return counted;
}

}  // namespace lagfit
