// The bootstrap's p-values are those of its documented data sets: data set
// r of the chain's bootstrap is drawn from stream r of the seed, that of
// the independence test from stream 2^32 + r, each refitted as the fit is
// (an empty row as --empty says) and tested as the data were. Here the
// p-values are worked out from data sets made plainly and compared with
// the check's, on few simulations, so that a shift of the streams by one
// shows; and on data whose fit has no empty row but whose simulated data
// sets often do, so that a refit that made such a row absorbing under
// --empty uniform shows. Where the data are plentiful, the data sets are
// those of the shorter design the check reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "lagfit/markov_check/calibration_testing.h"
#include "lagfit/markov_check/markov_check.h"
#include "plain_simulation.h"

namespace lagfit {
namespace {

struct Worked {
  std::vector<double> lags;
  double order = 0.0;
  double independence = 0.0;
  double combined = 0.0;
};

bool reaches(double simulated, double observed) { return simulated >= observed - 1e-12 * std::max(1.0, observed); }

// With a fixed number R of simulations, p = (1 + g) / (1 + R), g the data
// sets whose statistic reaches the observed one.
Worked workedPValues(const Tallies& tallies, std::size_t states, const std::vector<double>& fitted,
                     const CheckSettings& settings, const MarkovCheck& observed) {
  const std::size_t lastLag = settings.lastLag;
  const std::size_t lags = lastLag - 1;
  std::vector<std::size_t> reached(lags + 3, 0);  // the lags, order, combined, independence
  const TransitionSampler chain(fitted, states);
  std::vector<double> entered(states, 0.0);
  double total = 0.0;
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) {
      entered[to] += static_cast<double>(tallies.counts.pair(1, from, to));
      total += static_cast<double>(tallies.counts.pair(1, from, to));
    }
  }
  std::vector<double> independent(states * states);
  for (std::size_t at = 0; at < independent.size(); ++at) independent[at] = entered[at % states] / total;
  const TransitionSampler draws(independent, states);
  const auto stretchesOf = [&](const std::optional<SimulatedLength>& length) {
    return designOfDivisor(tallies.stretches, length->divisor, length->longEnough).stretches;
  };
  const StretchLengths chainStretches = stretchesOf(observed.chainLength);
  const StretchLengths independenceStretches = stretchesOf(observed.independenceLength);
  for (std::size_t r = 0; r < settings.simulations; ++r) {
    const TransitionCounts counts =
        plainlySimulated(chainStretches, chain, settings.seed, r, std::max<std::size_t>(2, lastLag));
    const std::vector<double> refitted = estimateProbabilities(counts, states, settings.estimation);
    const std::vector<double> statistics = checkStatistics(counts, states, refitted, lastLag, true);
    double combined = observed.combinedHasOrder ? statistics.back() : 0.0;
    for (const std::size_t lag : observed.combinedLags) combined += statistics[lag - 2];
    for (std::size_t lag = 0; lag < lags; ++lag)
      reached[lag] += reaches(statistics[lag], observed.lags[lag].ratio.statistic);
    reached[lags] += reaches(statistics.back(), observed.order.ratio.statistic);
    reached[lags + 1] += reaches(combined, observed.combined.ratio.statistic);
    const TransitionCounts independentCounts =
        plainlySimulated(independenceStretches, draws, settings.seed, (std::uint64_t{1} << 32U) + r, 2);
    reached[lags + 2] +=
        reaches(independenceTest(independentCounts, states).statistic, observed.independence.ratio.statistic);
  }
  const auto p = [&](std::size_t g) {
    return static_cast<double>(g + 1) / static_cast<double>(settings.simulations + 1);
  };
  Worked worked;
  for (std::size_t lag = 0; lag < lags; ++lag) worked.lags.push_back(p(reached[lag]));
  worked.order = p(reached[lags]);
  worked.combined = p(reached[lags + 1]);
  worked.independence = p(reached[lags + 2]);
  return worked;
}

// Every p-value of the check against the worked ones; returns them.
Worked expectAsWorked(const Tallies& tallies, std::size_t states, const CheckSettings& settings) {
  const std::vector<double> fitted = estimateProbabilities(tallies.counts, states, settings.estimation);
  const MarkovCheck check = checkMarkov(tallies, states, fitted, settings);
  Worked worked = workedPValues(tallies, states, fitted, settings, check);
  for (std::size_t lag = 0; lag < check.lags.size(); ++lag) {
    EXPECT_EQ(check.lags[lag].bootstrap.value, worked.lags[lag]) << "lag " << lag + 2;
  }
  EXPECT_EQ(check.order.bootstrap.value, worked.order);
  EXPECT_EQ(check.combined.bootstrap.value, worked.combined);
  EXPECT_EQ(check.independence.bootstrap.value, worked.independence);
  return worked;
}

CheckSettings fixedSimulations(std::size_t simulations, std::uint64_t seed) {
  CheckSettings settings;
  settings.lastLag = 3;
  settings.bootstrap = BootstrapMode::FIXED;
  settings.simulations = simulations;
  settings.seed = seed;
  settings.threads = 3;
  settings.estimation.emptyRows = EmptyRows::ABSORBING;
  return settings;
}

TEST(Bootstrap, SimulationRDrawsFromStreamRAndTheIndependenceTestsFromStreamTwoToThe32PlusR) {
  // A chain with memory, and independent draws, under whose null the
  // independence test's simulated statistics reach the observed one often.
  CalibrationDesign design;
  design.states = 3;
  design.sequences = 2;
  design.length = 300;
  design.seed = 21;
  design.settings.lastLag = 3;
  for (const std::vector<double>& matrix : {std::vector<double>{0.6, 0.3, 0.1, 0.2, 0.5, 0.3, 0.3, 0.3, 0.4},
                                            std::vector<double>{0.5, 0.3, 0.2, 0.5, 0.3, 0.2, 0.5, 0.3, 0.2}}) {
    design.matrix = matrix;
    // Three simulations: a shift by one replaces a third of them, and
    // changes some p-value of these eight seeds but with a chance of a few
    // in a thousand.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      expectAsWorked(drawCalibrationData(design, seed), 3, fixedSimulations(3, seed));
    }
  }
}

TEST(Bootstrap, PlentifulDataAreSimulatedInTheShorterDesignTheCheckReports) {
  CalibrationDesign design;
  design.states = 3;
  design.matrix = {0.6, 0.3, 0.1, 0.2, 0.5, 0.3, 0.3, 0.3, 0.4};
  design.length = 40000;
  design.seed = 22;
  design.settings.lastLag = 3;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    const Tallies tallies = drawCalibrationData(design, seed);
    const CheckSettings settings = fixedSimulations(3, seed);
    const MarkovCheck check =
        checkMarkov(tallies, 3, estimateProbabilities(tallies.counts, 3, settings.estimation), settings);
    ASSERT_TRUE(check.chainLength && check.independenceLength);
    EXPECT_TRUE(check.chainLength->shortened());
    EXPECT_TRUE(check.independenceLength->shortened());
    EXPECT_NE(check.chainLength->divisor, check.independenceLength->divisor);
    expectAsWorked(tallies, 3, settings);
    // With a prior, whose weight against the counts would grow as the data
    // sets shrank, they keep the data's length.
    CheckSettings withPrior = settings;
    withPrior.estimation.prior = 0.5;
    const MarkovCheck prior =
        checkMarkov(tallies, 3, estimateProbabilities(tallies.counts, 3, withPrior.estimation), withPrior);
    EXPECT_FALSE(prior.chainLength->shortened() || prior.independenceLength->shortened());
    expectAsWorked(tallies, 3, withPrior);
  }
}

// Sixty sequences of two observations and three of forty, on states 0
// and 1; state 2 ends one of the short ones and is left once, to 0, in a
// long one, so the fit's row of 2 is (1, 0, 0). A simulated data set that
// enters 2 only as a last observation, as about a fifth of them do, has an
// empty row of 2, which the refit fills as --empty says.
std::vector<std::vector<StateId>> rarelyLeftState() {
  std::vector<std::vector<StateId>> sequences;
  std::uint64_t lcg = 7;
  const auto next = [&lcg](StateId state) {
    lcg = (lcg * 1103515245U + 12345U) % 2147483648U;
    return (lcg >> 8U) % 10 < 7 ? state : static_cast<StateId>(1 - state);
  };
  for (std::size_t s = 0; s < 63; ++s) {
    std::vector<StateId> sequence{static_cast<StateId>(s % 2)};
    while (sequence.size() < (s < 60 ? 2U : 40U)) sequence.push_back(next(sequence.back()));
    sequences.push_back(sequence);
  }
  sequences[0].back() = 2;
  sequences[60][10] = 2;
  sequences[60][11] = 0;
  return sequences;
}

TEST(Bootstrap, ASimulatedDataSetsEmptyRowIsRefittedAsTheFitFillsOne) {
  const Tallies tallies = talliesOf(rarelyLeftState(), 3, 3);
  CheckSettings uniform = fixedSimulations(39, 3);
  uniform.estimation.emptyRows = EmptyRows::UNIFORM;
  CheckSettings absorbing = uniform;
  absorbing.estimation.emptyRows = EmptyRows::ABSORBING;
  ASSERT_EQ(estimateProbabilities(tallies.counts, 3, uniform.estimation),
            estimateProbabilities(tallies.counts, 3, absorbing.estimation));
  const Worked filledUniformly = expectAsWorked(tallies, 3, uniform);
  const Worked madeAbsorbing = expectAsWorked(tallies, 3, absorbing);
  // The two refits give other p-values, so the check's could not match
  // both worked sets with the wrong one.
  EXPECT_NE(filledUniformly.lags, madeAbsorbing.lags);
}

}  // namespace
}  // namespace lagfit
