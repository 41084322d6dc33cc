// Statistics that arrive ahead of their turn wait in a map under the lock,
// never more of them than there are workers.
#include "lagfit/markov_check/ordered_simulations.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "lagfit/parallel/parallel_work.h"

namespace lagfit {

namespace {

bool allDone(const std::vector<SequentialPValue>& pValues) {
  return std::all_of(pValues.begin(), pValues.end(), [](const SequentialPValue& p) { return p.done(); });
}

}  // namespace

std::size_t runOrderedSimulations(std::vector<SequentialPValue>& pValues, std::size_t workers,
                                  const SimulatedStatistics& simulate) {
  std::size_t most = 0;
  for (const SequentialPValue& p : pValues) most = std::max(most, p.most());
  std::mutex handing;
  std::map<std::size_t, std::vector<double>> waiting;  // guarded by handing
  std::size_t nextInTurn = 0;                          // guarded by handing
  std::atomic<bool> finished{allDone(pValues)};
  runOnWorkers(most, std::max<std::size_t>(1, workers), [&](std::size_t simulation, std::size_t worker) {
    if (finished.load(std::memory_order_relaxed)) return;
    std::vector<double> statistics(pValues.size());
    simulate(simulation, worker, statistics);
    const std::lock_guard lock(handing);
    waiting.emplace(simulation, std::move(statistics));
    for (auto turn = waiting.find(nextInTurn); turn != waiting.end(); turn = waiting.find(nextInTurn)) {
      for (std::size_t test = 0; test < pValues.size(); ++test) pValues[test].add(turn->second[test]);
      waiting.erase(turn);
      ++nextInTurn;
    }
    if (allDone(pValues)) finished.store(true, std::memory_order_relaxed);
  });
  std::size_t counted = 0;
  for (const SequentialPValue& p : pValues) counted = std::max(counted, p.simulations());
  return counted;
}

}  // namespace lagfit
