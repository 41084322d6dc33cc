// The steps of the analysis in order; a matrix that is not stochastic skips
// to the table, which lagtable forms all the same.
#include "lagcheck/analysis/chain_analysis.h"

#include "lagcheck/analysis/limit_distributions.h"
#include "lagcheck/analysis/limit_rows.h"
#include "lagcheck/analysis/reachability.h"

namespace lagcheck {

ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings) {
  ChainAnalysis analysis;
  analysis.order = matrix.order;
  analysis.lagCount = lagCount;
  analysis.settings = settings;
  analysis.stochasticity = checkStochasticity(matrix, settings.tolerance);
  if (!analysis.analysed()) {
    analysis.table = formLagTable(matrix, lagCount);
    return analysis;
  }
  analysis.structure = findCommunicatingClasses(matrix);
  analysis.stationary = stationaryDistributions(matrix, analysis.structure);
  const Reachability reachability(matrix, analysis.structure);
  analysis.roles = classifyStates(analysis.structure, reachability);
  analysis.absorption = analyseAbsorption(matrix, analysis.structure, reachability);
  analysis.passage = findPassageTimes(matrix, analysis.structure, analysis.stationary);
  analysis.limits = limitRowsOf(analysis.structure, analysis.stationary, analysis.absorption);
  SettlingWatch watch(analysis.limits, settings.epsilon);
  analysis.table = formLagTable(matrix, lagCount, [&](int lag, const TablePower& power) { watch.see(lag, power); });
  analysis.settledFrom = watch.firstSettledLags(lagCount);
  return analysis;
}

}  // namespace lagcheck
