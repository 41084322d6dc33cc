// The simulations are a pipeline of the crew: each worker fills the slot of
// the simulation it takes, and the calling thread hands the slots to the
// p-values in order, stopping the job once every p-value is done. A worker
// that runs out of memory leaves that simulation and all it takes after it
// to the calling thread, which runs each in its turn on its own workspace
// (worker 0's, free while it hands results over): so a refused allocation
// costs workers, not the run, and the p-values stay those of the
// simulations' order. A refusal on the calling thread itself is the run's.
#include "lagfit/markov_check/ordered_simulations.h"

#include <algorithm>
#include <new>

#include "runtime/work_crew.h"

namespace lagfit {

namespace {

// The simulations that may be done ahead of the one handed over next, for
// each worker: room for the others to go on while one is slow.
constexpr std::size_t SIMULATIONS_AHEAD_PER_WORKER = 4;

bool allDone(const std::vector<SequentialPValue>& pValues) {
  return std::all_of(pValues.begin(), pValues.end(), [](const SequentialPValue& p) { return p.done(); });
}

}  // namespace

std::size_t runOrderedSimulations(std::vector<SequentialPValue>& pValues, std::size_t workers,
                                  const SimulatedStatistics& simulate) {
  std::size_t most = 0;
  for (const SequentialPValue& p : pValues) most = std::max(most, p.most());
  if (!allDone(pValues)) {
    runtime::WorkCrew crew(workers);
    const std::size_t window = SIMULATIONS_AHEAD_PER_WORKER * crew.workers();
    std::vector<std::vector<double>> slots(window, std::vector<double>(pValues.size()));
    std::vector<char> leftOver(window, 0);              // each slot's written by the worker that fills it
    std::vector<char> workerFailed(crew.workers(), 0);  // each written by its worker
    crew.inOrder(
        most, window,
        [&](std::size_t simulation, std::size_t worker) {
          const std::size_t slot = simulation % window;
          leftOver[slot] = 1;
          if (workerFailed[worker] != 0) return;
          try {
            simulate(simulation, worker, slots[slot]);
            leftOver[slot] = 0;
          } catch (const std::bad_alloc&) {
            workerFailed[worker] = 1;
          }
        },
        [&](std::size_t simulation) {
          const std::size_t slot = simulation % window;
          if (leftOver[slot] != 0) simulate(simulation, 0, slots[slot]);
          for (std::size_t test = 0; test < pValues.size(); ++test) pValues[test].add(slots[slot][test]);
          return !allDone(pValues);
        });
  }
  std::size_t counted = 0;
  for (const SequentialPValue& p : pValues) counted = std::max(counted, p.simulations());
  return counted;
}

}  // namespace lagfit
