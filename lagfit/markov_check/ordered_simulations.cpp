// The simulations are tasks of a crew by their number. Statistics that
// arrive ahead of their turn wait in a map under the lock, and whichever
// worker brings the one whose turn it is hands it and those waiting after
// it to the p-values, so that the stop is seen as soon as it is reached.
// A worker that runs out of memory leaves that simulation and all it takes
// after it to the calling thread, which runs them in order once the others
// are done: so a refused allocation costs workers, not the run, and the
// p-values stay those of the simulations' order. A refusal on the calling
// thread there is the run's.
#include "lagfit/markov_check/ordered_simulations.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>

#include "runtime/threads.h"
#include "runtime/work_crew.h"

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
  runtime::WorkCrew crew(workers);
  runtime::HelperLock handing;
  std::map<std::size_t, std::vector<double>> waiting;  // guarded by handing
  std::size_t nextInTurn = 0;                          // guarded by handing
  std::atomic<bool> finished{allDone(pValues)};
  std::vector<char> leftOver(most, 0);                // each written by the worker that took it
  std::vector<char> workerFailed(crew.workers(), 0);  // each written by its worker
  const auto run = [&](std::size_t simulation, std::size_t worker) {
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
  };
  crew.forEach(most, [&](std::size_t simulation, std::size_t worker) {
    if (finished.load(std::memory_order_relaxed)) return;
    if (workerFailed[worker] == 0) {
      try {
        run(simulation, worker);
        return;
      } catch (const std::bad_alloc&) {
        workerFailed[worker] = 1;
      }
    }
    leftOver[simulation] = 1;
  });
  for (std::size_t simulation = 0; simulation < most && !finished.load(); ++simulation) {
    if (leftOver[simulation] != 0) run(simulation, 0);
  }
  std::size_t counted = 0;
  for (const SequentialPValue& p : pValues) counted = std::max(counted, p.simulations());
  return counted;
}

}  // namespace lagfit
