// The Markov check of a fitted chain. Its tests: the lag tests for k = 2 to
// the last lag checked, the order test (second order against first), the
// independence test (first order against independence), and the combined
// test, the sum of the statistics of those lag tests and the order test
// that have a bootstrap p-value of their own.
//
// Each p-value is shown only where it holds:
//   - the chi-square p of the order and independence tests, where Cochran's
//     rule holds; the lag and combined tests have none, since with P
//     estimated from the same transitions the chi-square law of N(N-1)
//     degrees of freedom is not theirs (their statistics are smaller);
//   - the parametric-bootstrap p: data sets of the same stretches (same
//     first states, same lengths) drawn from the fitted matrix, or for the
//     independence test from its fitted independent draws, refitted and
//     tested as the data were; where the data are plentiful, of the same
//     shape and fewer transitions (simulated_design.h). By default it runs
//     for the tests with no chi-square p, with Besag and Clifford's
//     sequential stopping; a fixed number of simulations runs it for every
//     test.
// The verdict at the 5% level rests on the combined test, or without lag
// tests on the order test, and only where its p-value exists.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lagfit/estimation/count_merger.h"
#include "lagfit/estimation/estimates.h"
#include "lagfit/markov_check/likelihood_ratio.h"
#include "lagfit/markov_check/simulated_design.h"
#include "lagfit/progress/progress_line.h"

namespace lagfit {

// The level of the verdict, and of every "rejected" the results carry.
inline constexpr double REJECTION_LEVEL = 0.05;

// By default a simulated p-value stops once this many simulated statistics
// have reached the observed one, and after at most this many simulations.
inline constexpr std::size_t STOPPING_EXCEEDANCES = 10;
inline constexpr std::size_t MOST_AUTOMATIC_SIMULATIONS = 199;

// A test with fewer counts than this per cell on average has no bootstrap
// p-value: the chain fitted to so few counts is much sparser than the true
// one, and data drawn from it give smaller statistics, so the bootstrap
// would reject far too often (measured: 11% at 2 counts a cell, 50% at 1,
// against 5%).
inline constexpr std::uint64_t FEWEST_COUNTS_PER_CELL = 4;

enum class BootstrapMode {
  AUTOMATIC,  // where no chi-square p holds, with sequential stopping
  FIXED,      // `simulations` data sets for every test (0: none)
};

class SimulationCounters;

// The counters of the two bootstraps, for a caller that keeps them from
// one check to the next.
struct CheckWorkspace {
  CheckWorkspace();
  ~CheckWorkspace();
  CheckWorkspace(const CheckWorkspace&) = delete;
  CheckWorkspace& operator=(const CheckWorkspace&) = delete;
  std::unique_ptr<SimulationCounters> chain;
  std::unique_ptr<SimulationCounters> independence;
};

struct CheckSettings {
  std::size_t lastLag = 3;
  BootstrapMode bootstrap = BootstrapMode::AUTOMATIC;
  std::size_t simulations = 0;  // FIXED: the number of data sets
  std::uint64_t seed = 1;
  std::size_t threads = 1;
  EstimateSettings estimation;
  CheckWorkspace* workspace = nullptr;  // none: the check makes its own
  // FEWEST_COUNTS_PER_CELL; lower only where the benchmark measures why.
  std::uint64_t fewestCountsPerCell = FEWEST_COUNTS_PER_CELL;
  // Why no data set can be simulated, where none can (count tables hold no
  // sequences); empty where the bootstrap can run.
  std::string simulationWithheld;
  // Told of each data set simulated, where given.
  ProgressLine* progress = nullptr;
  // When the simulated data sets are shorter than the data (never with a
  // prior); other rules only where the benchmark measures why.
  ShorteningRule shortening;
};

// A p-value, or why there is none.
struct PValue {
  std::optional<double> value;
  std::string withheld;         // without a value: the reason
  std::size_t simulations = 0;  // a simulated one: the data sets it counted
};

struct CheckedTest {
  LikelihoodRatio ratio;
  std::string untestable;  // the reason, for a test that cannot be run
  PValue chiSquare;
  PValue bootstrap;
  bool tooSparseToSimulate = false;
  bool testable() const { return untestable.empty(); }
};

enum class VerdictBasis { NONE, COMBINED, ORDER };

// The simulated p-values come from data sets of two kinds: drawn from the
// fitted chain (the lag, order and combined tests), and drawn independently
// from the states' frequencies (the independence test).
struct MarkovCheck {
  std::vector<CheckedTest> lags;  // k = 2, 3, ...
  CheckedTest order;
  CheckedTest independence;
  CheckedTest combined;  // with lag tests only
  bool hasCombined = false;
  // The tests the combined statistic sums: the lags, and the order test
  // or not.
  std::vector<std::size_t> combinedLags;
  bool combinedHasOrder = false;
  BootstrapMode bootstrap = BootstrapMode::AUTOMATIC;
  std::size_t chainSimulations = 0;
  std::size_t independenceSimulations = 0;
  // The length of each bootstrap's data sets, where it ran.
  std::optional<SimulatedLength> chainLength;
  std::optional<SimulatedLength> independenceLength;
  ShorteningRule shortening;  // the rule applied

  // The verdict: the test it rests on, and at the level whether that test
  // rejects a first-order chain; without a verdict, why.
  VerdictBasis verdictBasis = VerdictBasis::NONE;
  double level = REJECTION_LEVEL;
  std::optional<bool> rejected;
  std::string noVerdict;
};

// tallies: counted with a window of at least settings.lastLag, in the
// final order of the states; matrix: the fitted one-step matrix.
MarkovCheck checkMarkov(const Tallies& tallies, std::size_t states, const std::vector<double>& matrix,
                        const CheckSettings& settings);

// The statistics the chain's bootstrap compares: G of each lag test up to
// lastLag, then G of the order test if asked.
std::vector<double> checkStatistics(const TransitionCounts& counts, std::size_t states,
                                    const std::vector<double>& matrix, std::size_t lastLag, bool withOrder);

}  // namespace lagfit
