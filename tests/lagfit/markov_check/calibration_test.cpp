// The Markov check's calibration: on 200 data sets drawn from a first-order
// chain, of 4 sequences of 50 observations each, the overall 5% test (the
// bootstrap p-value of the summed lag and order statistics) rejects between
// 2% and 9% of them; on data sets from a second-order chain it rejects
// nearly all. And the p-values do not depend on the number of threads.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/count_merger.h"
#include "lagfit/estimation/estimates.h"
#include "lagfit/markov_check/markov_check.h"
#include "lagfit/markov_check/random_numbers.h"

namespace lagfit {
namespace {

constexpr std::size_t DATA_SETS = 200;
constexpr std::size_t SEQUENCES = 4;
constexpr std::size_t LENGTH = 50;
constexpr std::size_t CHECK_LAGS = 3;

// The next state from the two before it (the earlier one is ignored by a
// first-order chain).
using NextState = std::function<StateId(StateId earlier, StateId previous, double uniform)>;

StateId pick(const std::vector<double>& row, double uniform) {
  double sum = 0.0;
  for (std::size_t to = 0; to < row.size(); ++to) {
    sum += row[to];
    if (uniform < sum) return static_cast<StateId>(to);
  }
  return static_cast<StateId>(row.size() - 1);
}

Tallies drawDataSet(const NextState& next, std::size_t states, std::uint64_t dataSet) {
  RandomNumbers random(12345, dataSet);
  BlockCounter counter(CHECK_LAGS);
  for (std::size_t sequence = 0; sequence < SEQUENCES; ++sequence) {
    auto earlier = static_cast<StateId>(random.next() % states);
    auto previous = static_cast<StateId>(random.next() % states);
    counter.observe(earlier);
    counter.observe(previous);
    for (std::size_t step = 2; step < LENGTH; ++step) {
      const StateId state = next(earlier, previous, random.uniform());
      counter.observe(state);
      earlier = previous;
      previous = state;
    }
    counter.sequenceEnd();
  }
  counter.settle();
  CountMerger merger(CHECK_LAGS);
  std::vector<StateId> identity;
  for (std::size_t state = 0; state < states; ++state) identity.push_back(static_cast<StateId>(state));
  merger.add(counter, identity);
  return merger.finish();
}

MarkovCheck checkDataSet(const Tallies& tallies, std::size_t states, std::size_t threads) {
  CheckSettings settings;
  settings.lastLag = CHECK_LAGS;
  settings.bootstrap = BootstrapMode::FIXED;
  settings.simulations = 99;
  settings.seed = 7;
  settings.threads = threads;
  settings.estimation.emptyRows = EmptyRows::ABSORBING;
  const std::vector<double> matrix = estimateProbabilities(tallies.counts, states, settings.estimation);
  return checkMarkov(tallies, states, matrix, settings);
}

std::size_t rejections(const NextState& next, std::size_t states) {
  std::size_t rejected = 0;
  for (std::size_t dataSet = 0; dataSet < DATA_SETS; ++dataSet) {
    const MarkovCheck check = checkDataSet(drawDataSet(next, states, dataSet), states, 4);
    if (*check.combined.bootstrap.value <= 0.05) ++rejected;
  }
  return rejected;
}

const std::vector<std::vector<double>> FIRST_ORDER{{0.6, 0.3, 0.1}, {0.2, 0.5, 0.3}, {0.3, 0.3, 0.4}};

StateId firstOrder(StateId /*earlier*/, StateId previous, double uniform) {
  return pick(FIRST_ORDER[previous], uniform);
}

// Two states: the chain goes back to where it was two steps ago nine times
// in ten, whatever the last step was.
StateId secondOrder(StateId earlier, StateId /*previous*/, double uniform) {
  return uniform < 0.9 ? earlier : static_cast<StateId>(1 - earlier);
}

TEST(MarkovCheckCalibration, FirstOrderDataAreRejectedAboutFivePercentOfTheTime) {
  const std::size_t rejected = rejections(firstOrder, 3);
  EXPECT_GE(rejected, DATA_SETS * 2 / 100);
  EXPECT_LE(rejected, DATA_SETS * 9 / 100);
}

TEST(MarkovCheckCalibration, SecondOrderDataAreRejectedNearlyAlways) {
  EXPECT_GE(rejections(secondOrder, 2), DATA_SETS * 95 / 100);
}

TEST(MarkovCheckCalibration, ThePValuesDoNotDependOnTheThreads) {
  const Tallies tallies = drawDataSet(firstOrder, 3, 0);
  const MarkovCheck one = checkDataSet(tallies, 3, 1);
  const MarkovCheck several = checkDataSet(tallies, 3, 5);
  EXPECT_EQ(one.combined.bootstrap.value, several.combined.bootstrap.value);
  EXPECT_EQ(one.order.bootstrap.value, several.order.bootstrap.value);
  for (std::size_t lag = 0; lag < one.lags.size(); ++lag)
    EXPECT_EQ(one.lags[lag].bootstrap.value, several.lags[lag].bootstrap.value);
}

}  // namespace
}  // namespace lagfit
