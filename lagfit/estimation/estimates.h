// The one-step matrix from the counts: p(i,j) = (n(i,j) + A) / (n(i) + N A)
// with the prior A of --prior (0 by default: the maximum-likelihood
// estimate), and for every entry an interval of the same model. Without a
// prior it is the exact (Clopper-Pearson) interval from the counts n(i,j)
// of n(i), which keeps its coverage for small counts. With a prior the
// estimate is the mean of the posterior of a row under a symmetric
// Dirichlet(A) prior, whose margin for p(i,j) is
// Beta(n(i,j) + A, n(i) - n(i,j) + (N-1) A), and the interval is that Beta
// distribution's equal-tailed credible interval. A row with no departures
// cannot be estimated without a prior: it is an error unless the user said
// to make it absorbing or uniform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

enum class EmptyRows { REFUSE, ABSORBING, UNIFORM };

struct EstimateSettings {
  double prior = 0.0;
  EmptyRows emptyRows = EmptyRows::REFUSE;
  double confidence = 0.95;
};

// Square tables of the N states, row by row.
struct Estimates {
  std::size_t states = 0;
  std::vector<std::uint64_t> counts;      // n(i,j)
  std::vector<std::uint64_t> departures;  // n(i)
  std::vector<double> probabilities;      // p(i,j)
  std::vector<double> lower;
  std::vector<double> upper;
  std::vector<bool> rowFilled;  // the row was empty and set by --empty
  double at(std::size_t from, std::size_t to) const { return probabilities[from * states + to]; }
};

// The states of the counts' first `states` numbers; labels name them in
// the error for an empty row. Throws InputError for an empty row that the
// settings do not fill.
Estimates estimateMatrix(const TransitionCounts& counts, std::size_t states, const EstimateSettings& settings,
                         const std::vector<std::string>& labels);

// The same estimate from the counts alone, for simulated data: an empty row
// is filled as the settings say, and made absorbing when they refuse it.
std::vector<double> estimateProbabilities(const TransitionCounts& counts, std::size_t states,
                                          const EstimateSettings& settings);

// The interval of a binomial proportion: successes of trials, at the given
// confidence; [0, 1] when there are no trials.
struct Interval {
  double lower;
  double upper;
};
Interval clopperPearson(std::uint64_t successes, std::uint64_t trials, double confidence);

// The equal-tailed credible interval of Beta(successes + prior,
// trials - successes + (states - 1) prior), prior > 0.
Interval betaCredibleInterval(std::uint64_t successes, std::uint64_t trials, double prior, std::size_t states,
                              double confidence);

}  // namespace lagfit
