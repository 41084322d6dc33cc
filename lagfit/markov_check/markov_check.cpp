// The tests first, with the reasons why one cannot be run and why a
// p-value is withheld; then the two bootstraps, each only for the tests
// that want it; then the verdict.
#include "lagfit/markov_check/markov_check.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "lagfit/markov_check/matrix_powers.h"
#include "lagfit/markov_check/ordered_simulations.h"
#include "lagfit/markov_check/p_value_rules.h"
#include "lagfit/markov_check/simulation.h"
#include "numeric/random_numbers.h"
#include "numeric/special_functions.h"

namespace lagfit {

namespace {

// Simulation r of the independence test draws from this stream plus r, far
// from the chain's simulations, which draw from stream r.
constexpr std::uint64_t INDEPENDENCE_STREAMS = std::uint64_t{1} << 32U;

// A data set is simulated on one thread, and more threads are started only
// where one data set's work, its steps and the cells of its tests, is at
// least this much: starting them would cost more than they save.
constexpr std::uint64_t WORK_WORTH_A_THREAD = std::uint64_t{1} << 15U;

// The counters of the workers take this much room for each lag counted,
// beside their runs of three.
constexpr std::size_t BYTES_PER_LAG = MAX_STATES * MAX_STATES * sizeof(std::uint64_t);
constexpr std::size_t BYTES_OF_TRIPLES = MAX_STATES * MAX_STATES * MAX_STATES * sizeof(std::uint64_t);
constexpr std::size_t SIMULATION_MEMORY = std::size_t{256} << 20U;

const char* const NO_CHI_SQUARE_LAW =
    "no chi-square law: P is estimated from the same transitions whose k-step counts are tested";
const char* const TOO_SPARSE = "too sparse for the chi-square approximation (Cochran's rule)";
const char* const SMALL_CELLS =
    "too many small cells for the chi-square approximation (G's expected excess over its df, sum 1/(6e), "
    "exceeds a twentieth of the chi-square's standard deviation)";
const char* const TOO_SPARSE_TO_SIMULATE = "too sparse even for the bootstrap: fewer than 4 counts per cell on average";
const char* const BOOTSTRAP_OFF = "no bootstrap (--bootstrap 0)";
const char* const BOOTSTRAP_NOT_NEEDED = "not needed: the chi-square approximation holds";

std::string lagUntestable(const LikelihoodRatio& ratio, std::size_t k) {
  if (ratio.cells == 0) return "no sequence has " + std::to_string(k + 1) + " observations in a row";
  return "the fitted chain leaves no " + std::to_string(k) + "-step transition free (0 degrees of freedom)";
}

std::string orderUntestable(const LikelihoodRatio& ratio) {
  if (ratio.cells == 0) return "no sequence has 3 observations in a row";
  return "no state is both entered from two states and left to two (0 degrees of freedom)";
}

std::string independenceUntestable(const LikelihoodRatio& ratio) {
  if (ratio.cells == 0) return "no sequence has 2 observations in a row";
  return "the transitions all leave one state or all enter one (0 degrees of freedom)";
}

CheckedTest checked(const LikelihoodRatio& ratio, std::string untestable) {
  CheckedTest test;
  test.ratio = ratio;
  if (!ratio.testable()) test.untestable = std::move(untestable);
  return test;
}

// Where the excess of G over its degrees of freedom stays below a twentieth
// of the chi-square's standard deviation, its tail moves by well under a
// percentage point at the 5% level.
constexpr double LARGEST_EXCESS_SHARE = 0.05;

}  // namespace

bool tooSparseToSimulate(const LikelihoodRatio& ratio, const CheckSettings& settings) {
  return ratio.counted < settings.fewestCountsPerCell * ratio.cells;
}

void judgeByChiSquare(CheckedTest& test) {
  const LikelihoodRatio& ratio = test.ratio;
  if (!test.testable()) {
    test.chiSquare.withheld = test.untestable;
  } else if (ratio.sparse) {
    test.chiSquare.withheld = TOO_SPARSE;
  } else if (ratio.expectedExcess >
             LARGEST_EXCESS_SHARE * std::sqrt(2.0 * static_cast<double>(ratio.degreesOfFreedom))) {
    test.chiSquare.withheld = SMALL_CELLS;
  } else {
    test.chiSquare.value =
        numeric::chiSquareUpperTail(test.ratio.statistic, static_cast<double>(test.ratio.degreesOfFreedom));
  }
}

bool wantsBootstrap(const CheckedTest& test, const CheckSettings& settings) {
  if (!test.testable() || test.tooSparseToSimulate || !settings.simulationWithheld.empty()) return false;
  if (settings.bootstrap == BootstrapMode::FIXED) return settings.simulations > 0;
  return !test.chiSquare.value.has_value();
}

void withholdBootstrap(CheckedTest& test, const CheckSettings& settings) {
  if (!test.testable()) {
    test.bootstrap.withheld = test.untestable;
  } else if (test.ratio.cells > 0 && tooSparseToSimulate(test.ratio, settings)) {
    test.bootstrap.withheld = TOO_SPARSE_TO_SIMULATE;
    test.tooSparseToSimulate = true;
  } else if (!settings.simulationWithheld.empty()) {
    test.bootstrap.withheld = settings.simulationWithheld;
  } else if (settings.bootstrap == BootstrapMode::FIXED) {
    test.bootstrap.withheld = BOOTSTRAP_OFF;
  } else {
    test.bootstrap.withheld = BOOTSTRAP_NOT_NEEDED;
  }
}

SequentialPValue pValueFor(double observed, const CheckSettings& settings) {
  if (settings.bootstrap == BootstrapMode::FIXED) {
    return {observed, settings.simulations + 1, settings.simulations};
  }
  return {observed, STOPPING_EXCEEDANCES, MOST_AUTOMATIC_SIMULATIONS};
}

namespace {

std::size_t workersFor(const StretchLengths& stretches, std::size_t states, std::size_t window,
                       const CheckSettings& settings) {
  const std::uint64_t cells = states * states * (states + window);
  if (simulatedSteps(stretches) + cells < WORK_WORTH_A_THREAD) return 1;
  const std::size_t affordable =
      std::max<std::size_t>(1, SIMULATION_MEMORY / (window * BYTES_PER_LAG + BYTES_OF_TRIPLES));
  return std::max<std::size_t>(1, std::min(settings.threads, affordable));
}

SimulatedTest simulatedTest(const LikelihoodRatio& ratio, std::size_t lag, bool summed) {
  return {ratio.smallestExpected, ratio.expectedExcess, ratio.degreesOfFreedom, lag, summed};
}

// With a prior the data sets keep the data's length: the prior's weight
// against the counts is part of the design, and would grow as they shrank.
ShorteningRule effectiveRule(const CheckSettings& settings) {
  ShorteningRule rule = settings.shortening;
  if (settings.estimation.prior > 0.0) rule.shorten = false;
  return rule;
}

// How long a stretch must stay to be shortened, from the chain the
// simulations draw from, over the states the data leave; found only where
// the data are plentiful enough for any shortening at all.
std::uint64_t longEnough(const std::vector<double>& matrix, std::size_t states, const TransitionCounts& counts,
                         const std::vector<SimulatedTest>& needs, const ShorteningRule& rule) {
  const bool plentiful = std::all_of(needs.begin(), needs.end(), [&](const SimulatedTest& need) {
    return need.smallestExpected >= 2.0 * rule.fewest;
  });
  if (!rule.shorten || needs.empty() || !plentiful) return NEVER_SHORTENED;
  std::vector<bool> left(states, false);
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) left[from] = left[from] || counts.pair(1, from, to) > 0;
  }
  return stretchesLongEnough(matrix, states, left);
}

// The combined statistic sums the lag and order statistics that have a
// bootstrap p-value of their own.
bool inCombinedTest(const CheckedTest& test) { return test.testable() && !test.tooSparseToSimulate; }

// What the chain's bootstrap simulates: the statistics of the lags up to
// lastLag, and of the order test if asked (checkStatistics), and of them
// the tests that want a p-value of their own, by their place, with the
// combined test last.
struct ChainBootstrap {
  std::size_t lastLag = 1;
  bool order = false;
  std::vector<CheckedTest*> tests;
  std::vector<std::size_t> places;
  std::vector<bool> inCombined;  // by place
  std::vector<SequentialPValue> pValues;
  std::vector<SimulatedTest> needs;  // the tests whose statistics are used
};

ChainBootstrap planChainBootstrap(MarkovCheck& check, const CheckSettings& settings) {
  ChainBootstrap plan;
  const bool combined = check.hasCombined && wantsBootstrap(check.combined, settings);
  const auto simulated = [&](const CheckedTest& test) {
    return wantsBootstrap(test, settings) || (combined && inCombinedTest(test));
  };
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    if (simulated(check.lags[index])) plan.lastLag = index + 2;
  }
  plan.order = simulated(check.order);
  // Lag k at place k - 2, the order test after the last lag.
  const std::size_t orderPlace = plan.lastLag - 1;
  plan.inCombined.assign(orderPlace + (plan.order ? 1 : 0), false);
  const auto take = [&](CheckedTest& test, std::size_t place) {
    plan.inCombined[place] = combined && inCombinedTest(test);
    if (plan.inCombined[place] || wantsBootstrap(test, settings)) {
      plan.needs.push_back(simulatedTest(test.ratio, place < orderPlace ? place + 2 : 2, plan.inCombined[place]));
    }
    if (!wantsBootstrap(test, settings)) return;
    plan.tests.push_back(&test);
    plan.places.push_back(place);
    plan.pValues.push_back(pValueFor(test.ratio.statistic, settings));
  };
  for (std::size_t place = 0; place < orderPlace; ++place) take(check.lags[place], place);
  if (plan.order) take(check.order, orderPlace);
  if (combined) plan.pValues.push_back(pValueFor(check.combined.ratio.statistic, settings));
  return plan;
}

void runChainBootstrap(MarkovCheck& check, const Tallies& tallies, std::size_t states,
                       const std::vector<double>& matrix, const CheckSettings& settings, CheckWorkspace& workspace) {
  ChainBootstrap plan = planChainBootstrap(check, settings);
  if (plan.pValues.empty()) return;
  const bool combined = plan.pValues.size() > plan.tests.size();
  const TransitionSampler sampler(matrix, states);
  const SimulatedDesign design =
      chooseSimulatedDesign(tallies.stretches, plan.needs,
                            longEnough(matrix, states, tallies.counts, plan.needs, check.shortening), check.shortening);
  check.chainLength = design.length;
  const std::size_t window = std::max<std::size_t>(2, plan.lastLag);
  const std::size_t workers = workersFor(design.stretches, states, window, settings);
  SimulationCounters& counters = *workspace.chain;
  counters.reserve(workers);
  check.chainSimulations = runOrderedSimulations(
      plan.pValues, workers, [&](std::size_t simulation, std::size_t worker, std::vector<double>& statistics) {
        SimulationCounter& counter = counters.resetFor(worker, states, window);
        if (settings.progress != nullptr) settings.progress->simulated();
        numeric::RandomNumbers random(settings.seed, simulation);
        simulateStretches(design.stretches, sampler, random, counter);
        const TransitionCounts& counts = counter.settle();
        const std::vector<double> refitted = estimateProbabilities(counts, states, settings.estimation);
        const std::vector<double> all = checkStatistics(counts, states, refitted, plan.lastLag, plan.order);
        for (std::size_t at = 0; at < plan.places.size(); ++at) statistics[at] = all[plan.places[at]];
        if (combined) {
          double sum = 0.0;
          for (std::size_t place = 0; place < all.size(); ++place) {
            if (plan.inCombined[place]) sum += all[place];
          }
          statistics.back() = sum;
        }
      });
  for (std::size_t at = 0; at < plan.tests.size(); ++at) {
    plan.tests[at]->bootstrap.value = plan.pValues[at].value();
    plan.tests[at]->bootstrap.simulations = plan.pValues[at].simulations();
  }
  if (combined) {
    check.combined.bootstrap.value = plan.pValues.back().value();
    check.combined.bootstrap.simulations = plan.pValues.back().simulations();
  }
}

// Independent draws from the frequencies of the states entered: every row
// of the matrix is n(.j) / n.
std::vector<double> independenceMatrix(const TransitionCounts& counts, std::size_t states) {
  std::vector<double> entered(states, 0.0);
  double total = 0.0;
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) {
      entered[to] += static_cast<double>(counts.pair(1, from, to));
      total += static_cast<double>(counts.pair(1, from, to));
    }
  }
  std::vector<double> matrix(states * states);
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) matrix[from * states + to] = entered[to] / total;
  }
  return matrix;
}

void runIndependenceBootstrap(MarkovCheck& check, const Tallies& tallies, std::size_t states,
                              const CheckSettings& settings, CheckWorkspace& workspace) {
  if (!wantsBootstrap(check.independence, settings)) return;
  std::vector<SequentialPValue> pValues{pValueFor(check.independence.ratio.statistic, settings)};
  const std::vector<double> matrix = independenceMatrix(tallies.counts, states);
  const TransitionSampler sampler(matrix, states);
  const std::vector<SimulatedTest> needs{simulatedTest(check.independence.ratio, 1, false)};
  const SimulatedDesign design = chooseSimulatedDesign(
      tallies.stretches, needs, longEnough(matrix, states, tallies.counts, needs, check.shortening), check.shortening);
  check.independenceLength = design.length;
  const std::size_t window = 2;
  const std::size_t workers = workersFor(design.stretches, states, window, settings);
  SimulationCounters& counters = *workspace.independence;
  counters.reserve(workers);
  check.independenceSimulations = runOrderedSimulations(
      pValues, workers, [&](std::size_t simulation, std::size_t worker, std::vector<double>& statistics) {
        SimulationCounter& counter = counters.resetFor(worker, states, window);
        if (settings.progress != nullptr) settings.progress->simulated();
        numeric::RandomNumbers random(settings.seed, INDEPENDENCE_STREAMS + simulation);
        simulateStretches(design.stretches, sampler, random, counter);
        statistics[0] = independenceTest(counter.settle(), states).statistic;
      });
  check.independence.bootstrap.value = pValues[0].value();
  check.independence.bootstrap.simulations = pValues[0].simulations();
}

void judge(MarkovCheck& check, const CheckSettings& settings) {
  const CheckedTest& order = check.order;
  if (check.hasCombined && check.combined.bootstrap.value) {
    check.verdictBasis = VerdictBasis::COMBINED;
    check.rejected = *check.combined.bootstrap.value <= check.level;
    return;
  }
  const std::optional<double> orderP = order.bootstrap.value ? order.bootstrap.value : order.chiSquare.value;
  if (orderP) {
    check.verdictBasis = VerdictBasis::ORDER;
    check.rejected = *orderP <= check.level;
    return;
  }
  const bool anyTestable = check.combined.testable() || order.testable();
  if (!anyTestable) {
    check.noVerdict = "the data cannot test the Markov property: " + order.untestable +
                      ", and a test of the order or of the k-step counts needs runs of at least 3 observations "
                      "(sequences of 3 or more states without a missing value)";
  } else if (!settings.simulationWithheld.empty()) {
    check.noVerdict = "neither the combined test nor the order test has a p-value: " + settings.simulationWithheld +
                      ", and the order test has no chi-square p that holds here";
  } else if (settings.bootstrap == BootstrapMode::FIXED && settings.simulations == 0) {
    check.noVerdict = "without the bootstrap neither the combined test nor the order test has a p-value";
  } else {
    check.noVerdict =
        "the data are too sparse for a p-value of the combined test or the order test (fewer than 4 counts per "
        "cell on average); longer or more sequences would give one";
  }
}

}  // namespace

CheckWorkspace::CheckWorkspace()
    : chain(std::make_unique<SimulationCounters>()), independence(std::make_unique<SimulationCounters>()) {}
CheckWorkspace::~CheckWorkspace() = default;

std::vector<double> checkStatistics(const TransitionCounts& counts, std::size_t states,
                                    const std::vector<double>& matrix, std::size_t lastLag, bool withOrder) {
  std::vector<double> statistics;
  MatrixPowers powers(matrix, states);
  for (std::size_t k = 2; k <= lastLag; ++k) {
    powers.advance();
    statistics.push_back(lagTest(counts, states, powers.current(), k).statistic);
  }
  if (withOrder) statistics.push_back(orderTest(counts, states).statistic);
  return statistics;
}

MarkovCheck checkMarkov(const Tallies& tallies, std::size_t states, const std::vector<double>& matrix,
                        const CheckSettings& settings) {
  MarkovCheck check;
  check.bootstrap = settings.bootstrap;
  check.shortening = effectiveRule(settings);
  const TransitionCounts& counts = tallies.counts;
  MatrixPowers powers(matrix, states);
  for (std::size_t k = 2; k <= settings.lastLag; ++k) {
    powers.advance();
    const LikelihoodRatio ratio = lagTest(counts, states, powers.current(), k);
    CheckedTest& test = check.lags.emplace_back(checked(ratio, lagUntestable(ratio, k)));
    if (!tallies.holdsLag(k)) {
      test.untestable = "the count tables give no " + std::to_string(k) + "-step counts (a lag column gives them)";
    }
    test.chiSquare.withheld = test.testable() ? NO_CHI_SQUARE_LAW : test.untestable;
  }
  const LikelihoodRatio order = orderTest(counts, states);
  check.order = checked(order, orderUntestable(order));
  if (!tallies.holdsTriples()) {
    check.order.untestable = "the count tables give no runs of three (a table from,via,to,count gives them)";
  }
  judgeByChiSquare(check.order);
  const LikelihoodRatio independence = independenceTest(counts, states);
  check.independence = checked(independence, independenceUntestable(independence));
  judgeByChiSquare(check.independence);
  for (CheckedTest* test : {&check.order, &check.independence}) withholdBootstrap(*test, settings);
  for (CheckedTest& test : check.lags) withholdBootstrap(test, settings);

  check.hasCombined = !check.lags.empty();
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    if (!inCombinedTest(check.lags[index])) continue;
    check.combined.ratio.statistic += check.lags[index].ratio.statistic;
    check.combinedLags.push_back(index + 2);
  }
  if (inCombinedTest(check.order)) {
    check.combined.ratio.statistic += check.order.ratio.statistic;
    check.combinedHasOrder = true;
  }
  const bool combinedTestable = !check.combinedLags.empty() || check.combinedHasOrder;
  if (!combinedTestable) check.combined.untestable = "none of its tests can be run or simulated";
  check.combined.chiSquare.withheld = combinedTestable ? NO_CHI_SQUARE_LAW : check.combined.untestable;
  withholdBootstrap(check.combined, settings);

  CheckWorkspace own;
  CheckWorkspace& workspace = settings.workspace != nullptr ? *settings.workspace : own;
  runChainBootstrap(check, tallies, states, matrix, settings, workspace);
  runIndependenceBootstrap(check, tallies, states, settings, workspace);
  for (CheckedTest* test : {&check.order, &check.independence, &check.combined}) {
    if (test->bootstrap.value) test->bootstrap.withheld.clear();
  }
  for (CheckedTest& test : check.lags) {
    if (test.bootstrap.value) test.bootstrap.withheld.clear();
  }
  judge(check, settings);
  return check;
}

}  // namespace lagfit
