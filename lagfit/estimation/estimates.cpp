// The exact interval's ends are quantiles of beta distributions:
// B(alpha/2; x, n - x + 1) below and B(1 - alpha/2; x + 1, n - x) above;
// the credible interval's are B(alpha/2; a, b) and B(1 - alpha/2; a, b) of
// the posterior's Beta(a, b).
#include "lagfit/estimation/estimates.h"

#include "lagfit/estimation/worker_count.h"
#include "lagfit/input/input_error.h"
#include "lagfit/input/label_text.h"
#include "numeric/special_functions.h"
#include "runtime/work_crew.h"

namespace lagfit {

namespace {

// Turns the lag-one transition counts into a matrix of probabilities with an interval for each
// cell. Both public estimators fill their rows through the same row routine, which either divides
// the smoothed counts by the row total or applies the rule for empty rows. The fuller one first
// stores counts and departures serially, then computes the intervals in parallel from those
// departures, and reports refused rows last. The simpler one returns probabilities alone and has
// no refusal.
std::uint64_t rowTotal(const TransitionCounts& counts, std::size_t states, std::size_t from) {
  std::uint64_t total = 0;
  for (std::size_t to = 0; to < states; ++to) total += counts.pair(1, from, to);
  return total;
}

// Row `from` of the estimate into probabilities; false when it is empty
// and left to the caller.
bool estimateRow(const TransitionCounts& counts, std::size_t states, std::size_t from, const EstimateSettings& settings,
                 EmptyRows emptyRows, double* row) {
  const std::uint64_t total = rowTotal(counts, states, from);
  // With a positive prior an empty row needs no special rule: each cell becomes A / (N A), which
  // is 1/N.
  if (total == 0 && !(settings.prior > 0.0)) {
    if (emptyRows == EmptyRows::REFUSE) return false;
    for (std::size_t to = 0; to < states; ++to) {
      if (emptyRows == EmptyRows::UNIFORM) {
        row[to] = 1.0 / static_cast<double>(states);
      } else {
        row[to] = to == from ? 1.0 : 0.0;
      }
    }
    return true;
  }
  // The prior is added once per state, so the row sums to 1. Counts 3, 1, 0 with prior 0.5 give 4
  // + 1.5 = 5.5 and the probabilities 3.5/5.5, 1.5/5.5 and 0.5/5.5.
  const double denominator = static_cast<double>(total) + static_cast<double>(states) * settings.prior;
  for (std::size_t to = 0; to < states; ++to) {
    row[to] = (static_cast<double>(counts.pair(1, from, to)) + settings.prior) / denominator;
  }
  return true;
}

}  // namespace

Interval clopperPearson(std::uint64_t successes, std::uint64_t trials, double confidence) {
  if (trials == 0) return {0.0, 1.0};
  const double tail = (1.0 - confidence) / 2.0;
  const auto x = static_cast<double>(successes);
  const auto n = static_cast<double>(trials);
  // The ends start at 0 and 1 because a beta parameter would be zero at the extremes: x when there
  // are no successes, n - x when there are only successes. For 0 of 10 at 0.95 the lower end stays
  // 0 and the upper is about 0.308.
  Interval interval{0.0, 1.0};
  if (successes > 0) interval.lower = numeric::inverseRegularisedBeta(tail, x, n - x + 1.0);
  if (successes < trials) interval.upper = numeric::inverseRegularisedBeta(1.0 - tail, x + 1.0, n - x);
  return interval;
}

Interval betaCredibleInterval(std::uint64_t successes, std::uint64_t trials, double prior, std::size_t states,
                              double confidence) {
  const double tail = (1.0 - confidence) / 2.0;
  const double a = static_cast<double>(successes) + prior;
  // The subtraction is unsigned, so successes must not exceed trials. For 3 of 4 with prior 0.5
  // and 3 states, a = 3.5 and b = 2, whose mean 3.5/5.5 is the row estimate.
  const double b = static_cast<double>(trials - successes) + static_cast<double>(states - 1) * prior;
  return {numeric::inverseRegularisedBeta(tail, a, b), numeric::inverseRegularisedBeta(1.0 - tail, a, b)};
}

Estimates estimateMatrix(const TransitionCounts& counts, std::size_t states, const EstimateSettings& settings,
                         const std::vector<std::string>& labels) {
  Estimates estimates;
  estimates.states = states;
  estimates.counts.resize(states * states);
  estimates.departures.resize(states);
  estimates.probabilities.resize(states * states);
  estimates.lower.resize(states * states);
  estimates.upper.resize(states * states);
  estimates.rowFilled.resize(states);
  std::vector<std::string> empty;
  for (std::size_t from = 0; from < states; ++from) {
    estimates.departures[from] = rowTotal(counts, states, from);
    for (std::size_t to = 0; to < states; ++to) estimates.counts[from * states + to] = counts.pair(1, from, to);
    // A refused row is only noted here, so that the error can name all of them at once.
    if (!estimateRow(counts, states, from, settings, settings.emptyRows, &estimates.probabilities[from * states])) {
      empty.push_back(labels[from]);
    }
    estimates.rowFilled[from] = estimates.departures[from] == 0 && !(settings.prior > 0.0);
  }
  // Each interval is a search of its own, about 80 microseconds a cell; the
  // cells share out over the workers, one for every CELLS_PER_WORKER.
  constexpr std::size_t CELLS_PER_WORKER = 16;
  runtime::WorkCrew crew(workersWorthIt(states * states, CELLS_PER_WORKER));
  // Cells are numbered row by row: with 3 states, cell 5 is from 1 to 2. Each call writes only its
  // own cell's two ends, so the workers need no lock.
  crew.forEach(states * states, [&](std::size_t cell, std::size_t /*worker*/) {
    const std::size_t from = cell / states;
    const std::uint64_t successes = counts.pair(1, from, cell % states);
    // A row filled by rule has no trials, so its intervals are [0, 1] whatever probabilities it
    // was given.
    const Interval interval =
        settings.prior > 0.0
            ? betaCredibleInterval(successes, estimates.departures[from], settings.prior, states, settings.confidence)
            : clopperPearson(successes, estimates.departures[from], settings.confidence);
    estimates.lower[cell] = interval.lower;
    estimates.upper[cell] = interval.upper;
  });
  if (!empty.empty()) {
    std::string names;
    for (const auto& label : empty) {
      if (!names.empty()) names += ", ";
      names += labelInMessage(label);
    }
    throw InputError(std::string(empty.size() == 1 ? "the state " : "the states ") + names +
                     (empty.size() == 1 ? " has" : " have") +
                     " no departures (seen only at the end of a sequence, or never), so " +
                     (empty.size() == 1 ? "its row" : "their rows") +
                     " cannot be estimated; --empty absorbing or --empty uniform says what to do");
  }
  return estimates;
}

std::vector<double> estimateProbabilities(const TransitionCounts& counts, std::size_t states,
                                          const EstimateSettings& settings) {
  std::vector<double> probabilities(states * states);
  // With refusal replaced, estimateRow cannot return false, which is why its result is ignored
  // below.
  const EmptyRows fill = settings.emptyRows == EmptyRows::REFUSE ? EmptyRows::ABSORBING : settings.emptyRows;
  for (std::size_t from = 0; from < states; ++from) {
    estimateRow(counts, states, from, settings, fill, &probabilities[from * states]);
  }
  return probabilities;
}

}  // namespace lagfit
