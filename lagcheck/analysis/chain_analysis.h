// Where a chain settles: whether the matrix is stochastic at all, its
// communicating classes, the stationary distribution of each closed class,
// lagtable's own table of it with the trap or the asterisks it ends in, and
// for each starting state the first lag of that table from which its row of
// n-step probabilities stays within epsilon of its limit; and what a chain's
// user asks next: each state's kind, where the transient states end and
// when, the passage and recurrence times inside each closed class, and the
// limit row of every state. With them go the verdicts that the report and
// the JSON document print: why the analyses were skipped, if they were, and
// whether the table shows the limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lagcheck/analysis/absorption.h"
#include "lagcheck/analysis/chain_summary.h"
#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/hitting.h"
#include "lagcheck/analysis/passage_times.h"
#include "lagcheck/analysis/power_drift.h"
#include "lagcheck/analysis/settling_lags.h"
#include "lagcheck/analysis/state_kinds.h"
#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct AnalysisSettings {
  SumTolerances tolerance;           // allowed distance of a row sum from 1
  double epsilon = DEFAULT_EPSILON;  // allowed distance of p(i,j) from its limit
  // The committor asked for, its states within the chain's.
  std::optional<CommittorSets> committor;
};

// Why the chain's analyses are not stated, in the order they are looked at.
enum class SkipReason : std::uint8_t { LAGTABLE_FAILS, NO_STATES, NOT_STOCHASTIC, TABLE_UNBOUNDED };

// "lagtable fails on the file", "the matrix has no states", ...
std::string_view skipReasonText(SkipReason reason);

// Where lagtable's table shows the limit of p(i,j): on every row, only on
// the rows that settle by its last lag, or nowhere, as it has no lag after 0.
// A table whose rows are divided for the analyses never shows it on every
// row: its own powers drift away from that limit, however slowly.
enum class LimitShown : std::uint8_t { ON_EVERY_ROW, ON_SETTLED_ROWS, NO_LAGS };

struct ChainAnalysis {
  std::size_t order = 0;
  int lagCount = 0;
  AnalysisSettings settings;
  StochasticityFindings stochasticity;
  // What the powers do in the long run: for a matrix whose rows do not sum
  // to 1 exactly, the spectral radius and its drift.
  PowerDrift drift;
  // lagtable's table, formed whether or not the matrix is stochastic.
  TableOutcome table;
  // Nothing when the results below are stated.
  std::optional<SkipReason> skipped;
  // The rest is filled in only for a stochastic matrix of at least one
  // state, and is that of chain: the matrix as read, or with each row that
  // does not sum to 1 divided by its sum.
  SquareMatrix chain;
  ClassStructure structure;
  std::vector<StateKind> classKinds;  // per class: absorbing, recurrent or transient
  std::vector<double> stationary;     // per state: pi of its closed class there, 0 on transient states
  std::vector<StateRole> roles;       // per state
  Absorption absorption;
  PassageTimes passage;
  SquareMatrix limits;            // row i: what p_L(i, ·) tends to (on average, where a period cycles)
  SquareMatrix hitting;           // h(i,j): the chance of ever standing on j from i, at a step from 1 on
  std::vector<double> committor;  // q(i), when settings.committor asks for it
  ChainSummary summary;
  std::vector<std::optional<int>> settledFrom;
  LimitShown limitShown = LimitShown::NO_LAGS;

  bool analysed() const { return order > 0 && stochasticity.stochastic(); }
  // The analyses are those of the matrix with rows divided by their sums.
  bool rowsDivided() const { return analysed() && !stochasticity.sumsNotOne.empty(); }
  // Results are stated only for a chain analysed whose table shows them.
  bool resultsShown() const { return !skipped.has_value(); }
  // The limit is the same from every starting state: one closed class.
  bool uniqueLimit() const { return structure.closedClassCount() == 1; }
};

ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings);

}  // namespace lagcheck
