// The simulations of a bootstrap are handed to the p-values in their order
// whatever the workers: the same p-values and counts on one worker and on
// several, when workers run out of memory part way, and with Besag and
// Clifford's stopping the same stop.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#include "lagfit/markov_check/ordered_simulations.h"

namespace lagfit {
namespace {

// Simulation r's statistic of test t: an arbitrary but fixed number.
double statisticOf(std::size_t simulation, std::size_t test) {
  return static_cast<double>((simulation * 7919 + test * 104729) % 1000) / 1000.0;
}

struct Outcome {
  std::vector<double> values;
  std::vector<std::size_t> taken;
  std::size_t counted;
};

Outcome outcome(std::size_t workers, const std::function<bool(std::size_t, std::size_t)>& refuses) {
  // A test that stops early and one that runs to its end.
  std::vector<SequentialPValue> pValues{{0.2, 10, 199}, {0.999, 10, 199}};
  const std::size_t counted = runOrderedSimulations(
      pValues, workers, [&](std::size_t simulation, std::size_t worker, std::vector<double>& statistics) {
        if (refuses(simulation, worker)) throw std::bad_alloc();
        for (std::size_t test = 0; test < statistics.size(); ++test) statistics[test] = statisticOf(simulation, test);
      });
  Outcome result{{}, {}, counted};
  for (const SequentialPValue& p : pValues) {
    result.values.push_back(p.value());
    result.taken.push_back(p.simulations());
  }
  return result;
}

TEST(OrderedSimulations, WorkersThatRunOutOfMemoryLeaveTheirSimulationsAndThePValuesStay) {
  const Outcome alone = outcome(1, [](std::size_t, std::size_t) { return false; });
  EXPECT_EQ(alone.taken, (std::vector<std::size_t>{14, 199}));
  EXPECT_EQ(alone.counted, 199U);
  const Outcome several = outcome(4, [](std::size_t, std::size_t) { return false; });
  EXPECT_EQ(several.values, alone.values);
  EXPECT_EQ(several.taken, alone.taken);
  // Every worker but the calling thread's fails from the fifth simulation
  // on; and every worker, the calling thread among them, fails once.
  const Outcome helpersFail =
      outcome(4, [](std::size_t simulation, std::size_t worker) { return worker != 0 && simulation >= 5; });
  EXPECT_EQ(helpersFail.values, alone.values);
  EXPECT_EQ(helpersFail.taken, alone.taken);
  std::vector<std::atomic<bool>> failedOnce(4);
  const Outcome eachFailsOnce = outcome(4, [&failedOnce](std::size_t simulation, std::size_t worker) {
    return simulation >= 3 && !failedOnce[worker].exchange(true);
  });
  EXPECT_EQ(eachFailsOnce.values, alone.values);
  EXPECT_EQ(eachFailsOnce.taken, alone.taken);
}

}  // namespace
}  // namespace lagfit
