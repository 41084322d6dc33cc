// Each data set is drawn from its own stream of the design's seed, with
// the first state of each sequence drawn uniformly, and each step by the
// plain rule from 64 bits.
#include "lagfit/markov_check/calibration_testing.h"

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/count_merger.h"
#include "lagfit/markov_check/random_numbers.h"
#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {

namespace {

void tally(Rejections& rejections, const PValue& p) {
  if (!p.value) return;
  ++rejections.shown;
  for (std::size_t level = 0; level < CALIBRATION_LEVELS.size(); ++level) {
    if (*p.value <= CALIBRATION_LEVELS[level]) ++rejections.atLevel[level];
  }
}

}  // namespace

Tallies drawCalibrationData(const CalibrationDesign& design, std::uint64_t index) {
  const std::size_t window = std::max<std::size_t>(2, design.settings.lastLag);
  const TransitionSampler sampler(design.matrix, design.states);
  RandomNumbers random(design.seed, index);
  BlockCounter counter(window);
  for (std::size_t sequence = 0; sequence < design.sequences; ++sequence) {
    auto state = static_cast<StateId>((random.next() >> 32U) * design.states >> 32U);
    counter.observe(state);
    for (std::size_t step = 1; step < design.length; ++step) {
      state = sampler.draw(state, random.next());
      counter.observe(state);
    }
    counter.sequenceEnd();
  }
  counter.settle();
  CountMerger merger(window);
  std::vector<StateId> identity(design.states);
  for (std::size_t state = 0; state < design.states; ++state) identity[state] = static_cast<StateId>(state);
  merger.add(counter, identity);
  return merger.finish();
}

CalibrationResult measureCalibration(const CalibrationDesign& design) {
  const std::size_t tests = design.settings.lastLag + 2;  // lags 2.., order, independence, combined
  CalibrationResult result;
  result.chiSquare.resize(tests);
  result.bootstrap.resize(tests);
  CheckSettings settings = design.settings;
  if (settings.estimation.emptyRows == EmptyRows::REFUSE) settings.estimation.emptyRows = EmptyRows::ABSORBING;
  CheckWorkspace workspace;
  settings.workspace = &workspace;
  for (std::size_t index = 0; index < design.dataSets; ++index) {
    const Tallies tallies = drawCalibrationData(design, index);
    const std::vector<double> fitted = estimateProbabilities(tallies.counts, design.states, settings.estimation);
    settings.seed = design.seed + index + 1;
    const MarkovCheck check = checkMarkov(tallies, design.states, fitted, settings);
    std::vector<const CheckedTest*> all;
    for (const CheckedTest& lag : check.lags) all.push_back(&lag);
    all.push_back(&check.order);
    all.push_back(&check.independence);
    if (check.hasCombined) all.push_back(&check.combined);
    for (std::size_t test = 0; test < all.size(); ++test) {
      tally(result.chiSquare[test], all[test]->chiSquare);
      tally(result.bootstrap[test], all[test]->bootstrap);
    }
    result.simulations += check.chainSimulations;
  }
  return result;
}

}  // namespace lagfit
