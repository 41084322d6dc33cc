// The steps of the analysis in order; a matrix that is not stochastic skips
// to the table, which lagtable forms all the same. The table is always that
// of the matrix as read, as lagtable forms it; the analyses are those of
// the chain, with the rows that do not sum to 1 divided by their sums. The verdicts come last,
// from the table: a trap ends lagtable's run, and a table that grows out of
// its fields shows no limit.
#include "lagcheck/analysis/chain_analysis.h"

#include <algorithm>

#include "lagcheck/analysis/limit_distributions.h"
#include "lagcheck/analysis/limit_rows.h"
#include "lagcheck/analysis/reachability.h"

namespace lagcheck {
namespace {

std::optional<SkipReason> skipReasonOf(const ChainAnalysis& analysis) {
  if (analysis.table.trap) return SkipReason::LAGTABLE_FAILS;
  if (analysis.order == 0) return SkipReason::NO_STATES;
  if (!analysis.analysed()) return SkipReason::NOT_STOCHASTIC;
  if (analysis.table.asterisks) return SkipReason::TABLE_UNBOUNDED;
  return std::nullopt;
}

LimitShown limitShownBy(const ChainAnalysis& analysis) {
  if (analysis.lagCount < 1) return LimitShown::NO_LAGS;
  const bool everyRow = std::all_of(analysis.settledFrom.begin(), analysis.settledFrom.end(),
                                    [](const std::optional<int>& lag) { return lag.has_value(); });
  return everyRow && !analysis.rowsDivided() ? LimitShown::ON_EVERY_ROW : LimitShown::ON_SETTLED_ROWS;
}

}  // namespace

std::string_view skipReasonText(SkipReason reason) {
  switch (reason) {
    case SkipReason::LAGTABLE_FAILS:
      return "lagtable fails on the file";
    case SkipReason::NO_STATES:
      return "the matrix has no states";
    case SkipReason::NOT_STOCHASTIC:
      return "the matrix is not stochastic";
    case SkipReason::TABLE_UNBOUNDED:
      break;
  }
  return "lagtable's table grows out of its fields and shows no limit";
}

ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings) {
  ChainAnalysis analysis;
  analysis.order = matrix.order;
  analysis.lagCount = lagCount;
  analysis.settings = settings;
  analysis.stochasticity = checkStochasticity(matrix, settings.tolerance);
  if (!analysis.analysed()) {
    if (matrix.order > 0) analysis.drift = driftOfMatrix(matrix);
    analysis.table = formLagTable(matrix, lagCount);
    analysis.skipped = skipReasonOf(analysis);
    return analysis;
  }
  analysis.chain = analysis.rowsDivided() ? rowsDividedBySums(matrix, analysis.stochasticity) : matrix;
  const SquareMatrix& chain = analysis.chain;
  analysis.structure = findCommunicatingClasses(chain);
  analysis.stationary = stationaryDistributions(chain, analysis.structure);
  const Reachability reachability(chain, analysis.structure);
  analysis.roles = classifyStates(analysis.structure, reachability);
  for (const CommunicatingClass& found : analysis.structure.classes) {
    analysis.classKinds.push_back(analysis.roles[found.states.front()].kind);
  }
  analysis.absorption = analyseAbsorption(chain, analysis.structure, reachability);
  analysis.passage = findPassageTimes(chain, analysis.structure, analysis.stationary);
  analysis.limits = limitRowsOf(analysis.structure, analysis.stationary, analysis.absorption);
  analysis.hitting = hittingProbabilities(chain, analysis.structure, reachability, analysis.absorption);
  if (settings.committor) analysis.committor = committorOf(chain, *settings.committor);
  analysis.summary = summariseChain(chain, analysis.structure, analysis.stationary, analysis.passage, settings.epsilon);
  const double largestLimit = *std::max_element(analysis.limits.entries.begin(), analysis.limits.entries.end());
  analysis.drift = driftOfNearlyStochastic(matrix, analysis.stochasticity, analysis.structure, largestLimit);
  SettlingWatch watch(analysis.limits, settings.epsilon);
  analysis.table = formLagTable(matrix, lagCount, [&](int lag, const TablePower& power) { watch.see(lag, power); });
  analysis.settledFrom = watch.firstSettledLags(lagCount);
  analysis.limitShown = limitShownBy(analysis);
  analysis.skipped = skipReasonOf(analysis);
  return analysis;
}

}  // namespace lagcheck
