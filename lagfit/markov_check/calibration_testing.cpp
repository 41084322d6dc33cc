// Each data set is drawn from its own stream of the design's seed, with
// the first state of each sequence drawn uniformly, and each step by the
// plain rule from 64 bits; its check draws from the design's seed plus
// its number plus 1.
#include "lagfit/markov_check/calibration_testing.h"

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/count_merger.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"
#include "runtime/work_crew.h"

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
  numeric::RandomNumbers random(design.seed, index);
  BlockCounter counter(window);
  for (std::size_t sequence = 0; sequence < design.sequences; ++sequence) {
    auto state = static_cast<StateId>((random.next() >> 32U) * design.states >> 32U);
    StateId before = state;
    counter.observe(state);
    for (std::size_t step = 1; step < design.length; ++step) {
      const bool back = step >= 2 && design.backTwoSteps > 0.0 && random.uniform() < design.backTwoSteps;
      const StateId next = back ? before : sampler.draw(state, random.next());
      before = state;
      state = next;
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
  runtime::WorkCrew crew(design.workers);
  const std::size_t workers = crew.workers();
  std::vector<CalibrationResult> results(workers);
  std::vector<CheckWorkspace> workspaces(workers);
  for (CalibrationResult& result : results) {
    result.chiSquare.resize(tests);
    result.bootstrap.resize(tests);
    result.cellCounts.resize(tests);
  }
  crew.forEach(design.dataSets, [&](std::size_t index, std::size_t worker) {
    CalibrationResult& result = results[worker];
    CheckSettings settings = design.settings;
    if (settings.estimation.emptyRows == EmptyRows::REFUSE) settings.estimation.emptyRows = EmptyRows::ABSORBING;
    settings.workspace = &workspaces[worker];
    settings.threads = 1;
    settings.seed = design.seed + index + 1;
    const Tallies tallies = drawCalibrationData(design, index);
    const std::vector<double> fitted = estimateProbabilities(tallies.counts, design.states, settings.estimation);
    const MarkovCheck check = checkMarkov(tallies, design.states, fitted, settings);
    std::vector<const CheckedTest*> all;
    for (const CheckedTest& lag : check.lags) all.push_back(&lag);
    all.push_back(&check.order);
    all.push_back(&check.independence);
    if (check.hasCombined) all.push_back(&check.combined);
    for (std::size_t test = 0; test < all.size(); ++test) {
      tally(result.chiSquare[test], all[test]->chiSquare);
      tally(result.bootstrap[test], all[test]->bootstrap);
      if (all[test]->testable()) {
        result.cellCounts[test].counted += all[test]->ratio.counted;
        result.cellCounts[test].cells += all[test]->ratio.cells;
      }
    }
    if (check.rejected) {
      ++result.verdict.shown;
      if (*check.rejected) ++result.verdict.atLevel[1];
    }
    result.simulations += check.chainSimulations;
    if (check.chainLength) {
      ++result.chainBootstraps;
      result.shortened += check.chainLength->shortened() ? 1 : 0;
      result.dataTransitions += check.chainLength->dataTransitions;
      result.simulatedTransitions += check.chainLength->transitions;
    }
  });
  CalibrationResult total = results.front();
  for (std::size_t worker = 1; worker < workers; ++worker) {
    const CalibrationResult& result = results[worker];
    const auto add = [](Rejections& into, const Rejections& from) {
      into.shown += from.shown;
      for (std::size_t level = 0; level < into.atLevel.size(); ++level) into.atLevel[level] += from.atLevel[level];
    };
    for (std::size_t test = 0; test < tests; ++test) {
      add(total.chiSquare[test], result.chiSquare[test]);
      add(total.bootstrap[test], result.bootstrap[test]);
      total.cellCounts[test].counted += result.cellCounts[test].counted;
      total.cellCounts[test].cells += result.cellCounts[test].cells;
    }
    add(total.verdict, result.verdict);
    total.simulations += result.simulations;
    total.chainBootstraps += result.chainBootstraps;
    total.shortened += result.shortened;
    total.dataTransitions += result.dataTransitions;
    total.simulatedTransitions += result.simulatedTransitions;
  }
  return total;
}

const std::vector<double>& threeStateChain() {
  static const std::vector<double> chain{0.6, 0.3, 0.1, 0.2, 0.5, 0.3, 0.3, 0.3, 0.4};
  return chain;
}

const std::vector<double>& threeIndependentStates() {
  static const std::vector<double> chain{0.5, 0.3, 0.2, 0.5, 0.3, 0.2, 0.5, 0.3, 0.2};
  return chain;
}

const std::vector<double>& tenStateChain() {
  static const std::vector<double> chain = [] {
    std::vector<double> matrix(100);
    for (std::size_t from = 0; from < 10; ++from) {
      double sum = 0.0;
      for (std::size_t to = 0; to < 10; ++to) {
        const std::size_t distance = from > to ? from - to : to - from;
        matrix[from * 10 + to] = distance == 0 ? 6.0 : distance == 1 ? 3.0 : 1.0;
        sum += matrix[from * 10 + to];
      }
      for (std::size_t to = 0; to < 10; ++to) matrix[from * 10 + to] /= sum;
    }
    return matrix;
  }();
  return chain;
}

}  // namespace lagfit
