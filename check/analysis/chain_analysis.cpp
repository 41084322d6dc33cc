// The steps of the analysis in order; a matrix that is not stochastic stops
// after the first.
#include "check/analysis/chain_analysis.h"

#include "check/analysis/limit_distributions.h"
#include "check/analysis/limit_rows.h"
#include "check/analysis/reachability.h"

namespace lagcheck {

// Fills one result record step by step, each step using what earlier ones stored. The
// communicating classes come first, as all later steps but the last take them directly, and the
// limit rows need both the stationary distributions and the absorption results.
ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings) {
  ChainAnalysis analysis;
  analysis.order = matrix.order;
  analysis.lagCount = lagCount;
  analysis.settings = settings;
  analysis.stochasticity = checkStochasticity(matrix, settings.tolerance);
  // analysed() can only be asked once stochasticity is set. On this return the later members keep
  // their initial values.
  if (!analysis.analysed()) return analysis;
  analysis.structure = findCommunicatingClasses(matrix);
  analysis.stationary = stationaryDistributions(matrix, analysis.structure);
  const Reachability reachability(matrix, analysis.structure);
  analysis.roles = classifyStates(analysis.structure, reachability);
  analysis.absorption = analyseAbsorption(matrix, analysis.structure, reachability);
  analysis.passage = findPassageTimes(matrix, analysis.structure, analysis.stationary);
  analysis.limits = limitRowsOf(analysis.structure, analysis.stationary, analysis.absorption);
  // Settling is measured against the limit rows, so they must be complete here.
  analysis.settledFrom = firstSettledLags(matrix, analysis.limits, lagCount, settings.epsilon);
  return analysis;
}

}  // namespace lagcheck
