// The simulations are shared out over threads in fixed groups; simulation r
// draws from its own stream of the generator, so the p-values are the same
// on any number of threads.
#include "lagfit/markov_check/markov_check.h"

#include <algorithm>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/markov_check/random_numbers.h"
#include "lagfit/parallel/parallel_work.h"

namespace lagfit {

namespace {

// Row-major running sums of the rows, for drawing the next state.
std::vector<double> cumulativeRows(const std::vector<double>& matrix, std::size_t states) {
  std::vector<double> sums(states * states);
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      sum += matrix[from * states + to];
      sums[from * states + to] = sum;
    }
  }
  return sums;
}

// The first state whose running sum exceeds the uniform. The sums never
// fall, so that is the number of sums the uniform reaches, counted without
// a branch that the random draws would mispredict; its entry is positive,
// as the sum rises there.
StateId drawNext(const double* sums, const double* row, std::size_t states, double uniform) {
  std::size_t reached = 0;
  for (std::size_t to = 0; to < states; ++to) reached += sums[to] <= uniform ? 1U : 0U;
  if (reached < states) return static_cast<StateId>(reached);
  // A uniform past the rounded sum of the row: its last reachable state.
  for (std::size_t to = states; to-- > 0;) {
    if (row[to] > 0.0) return static_cast<StateId>(to);
  }
  return 0;
}

void simulate(const StretchLengths& stretches, const std::vector<double>& matrix, const std::vector<double>& sums,
              std::size_t states, RandomNumbers& random, BlockCounter& counter) {
  constexpr std::size_t RUN = 512;
  StateId run[RUN];
  for (const auto& [stretch, times] : stretches) {
    for (std::uint64_t time = 0; time < times; ++time) {
      StateId state = stretch.first;
      std::size_t pending = 0;
      run[pending++] = state;
      for (std::uint64_t step = 1; step < stretch.second; ++step) {
        state = drawNext(&sums[state * states], &matrix[state * states], states, random.uniform());
        run[pending++] = state;
        if (pending == RUN) {
          counter.observeMany(run, pending);
          pending = 0;
        }
      }
      counter.observeMany(run, pending);
      counter.missing();
    }
  }
}

double sumOf(const std::vector<double>& values) {
  double sum = 0.0;
  for (const double value : values) sum += value;
  return sum;
}

double exceedance(std::size_t reached, std::size_t simulations) {
  return static_cast<double>(reached + 1) / static_cast<double>(simulations + 1);
}

}  // namespace

std::vector<double> checkStatistics(const TransitionCounts& counts, std::size_t states,
                                    const std::vector<double>& matrix, std::size_t lastLag) {
  std::vector<double> statistics;
  std::vector<double> power = matrix;
  for (std::size_t k = 2; k <= lastLag; ++k) {
    power = matrixPower(matrix, states, k);
    statistics.push_back(lagTest(counts, states, power, k).statistic);
  }
  statistics.push_back(orderTest(counts, states).statistic);
  return statistics;
}

MarkovCheck checkMarkov(const Tallies& tallies, std::size_t states, const std::vector<double>& matrix,
                        const CheckSettings& settings) {
  MarkovCheck check;
  const TransitionCounts& counts = tallies.counts;
  for (std::size_t k = 2; k <= settings.lastLag; ++k) {
    check.lags.push_back({lagTest(counts, states, matrixPower(matrix, states, k), k)});
  }
  check.order.ratio = orderTest(counts, states);
  check.independence = independenceTest(counts, states);
  const std::vector<double> observed = checkStatistics(counts, states, matrix, settings.lastLag);
  check.combinedStatistic = sumOf(observed);
  check.simulations = settings.simulations;
  if (settings.simulations == 0) return check;

  const std::vector<double> sums = cumulativeRows(matrix, states);
  std::vector<std::vector<double>> simulated(settings.simulations);
  const std::size_t groups = std::max<std::size_t>(1, std::min(settings.threads, settings.simulations));
  const std::size_t window = std::max<std::size_t>(2, settings.lastLag);
  runInParallel(groups, groups, [&](std::size_t group) {
    BlockCounter counter(window);
    for (std::size_t run = group; run < settings.simulations; run += groups) {
      counter.reset();
      RandomNumbers random(settings.seed, run);
      simulate(tallies.stretches, matrix, sums, states, random, counter);
      counter.settle();
      const std::vector<double> refitted = estimateProbabilities(counter.counts(), states, settings.estimation);
      simulated[run] = checkStatistics(counter.counts(), states, refitted, settings.lastLag);
    }
  });

  const std::size_t tests = observed.size();
  std::vector<std::size_t> reached(tests, 0);
  std::size_t combinedReached = 0;
  for (const auto& statistics : simulated) {
    for (std::size_t test = 0; test < tests; ++test) {
      if (statistics[test] >= observed[test]) ++reached[test];
    }
    if (sumOf(statistics) >= check.combinedStatistic) ++combinedReached;
  }
  for (std::size_t lag = 0; lag < check.lags.size(); ++lag) {
    check.lags[lag].bootstrapP = exceedance(reached[lag], settings.simulations);
  }
  check.order.bootstrapP = exceedance(reached[tests - 1], settings.simulations);
  check.combinedBootstrapP = exceedance(combinedReached, settings.simulations);
  return check;
}

}  // namespace lagfit
