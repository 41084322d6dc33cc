// Where a chain settles: whether the matrix is stochastic at all, its
// communicating classes, the stationary distribution of each closed class,
// lagtable's own table of it with the trap or the asterisks it ends in, and
// for each starting state the first lag of that table from which its row of
// n-step probabilities stays within epsilon of its limit; and what a chain's
// user asks next: each state's kind, where the transient states end and
// when, the passage and recurrence times inside each closed class, and the
// limit row of every state.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lagcheck/analysis/absorption.h"
#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/passage_times.h"
#include "lagcheck/analysis/settling_lags.h"
#include "lagcheck/analysis/state_kinds.h"
#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct AnalysisSettings {
  SumTolerances tolerance;           // allowed distance of a row sum from 1
  double epsilon = DEFAULT_EPSILON;  // allowed distance of p(i,j) from its limit
};

struct ChainAnalysis {
  std::size_t order = 0;
  int lagCount = 0;
  AnalysisSettings settings;
  StochasticityFindings stochasticity;
  // lagtable's table, formed whether or not the matrix is stochastic.
  TableOutcome table;
  // The rest is filled in only for a stochastic matrix of at least one state.
  ClassStructure structure;
  std::vector<double> stationary;  // per state: pi of its closed class there, 0 on transient states
  std::vector<StateRole> roles;    // per state
  Absorption absorption;
  PassageTimes passage;
  SquareMatrix limits;  // row i: what p_L(i, ·) tends to (on average, where a period cycles)
  std::vector<std::optional<int>> settledFrom;

  bool analysed() const { return order > 0 && stochasticity.stochastic(); }
  // The table lagtable writes shows a limit it can approach: it is written,
  // and none of its fields grows out of F7.4.
  bool tableBounded() const { return !table.trap && !table.asterisks; }
  // Results are stated only for a chain analysed whose table shows them.
  bool resultsShown() const { return analysed() && tableBounded(); }
  // The limit is the same from every starting state: one closed class.
  bool uniqueLimit() const { return structure.closedClassCount() == 1; }
};

ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings);

}  // namespace lagcheck
