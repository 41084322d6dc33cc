// The steps of the analysis in order; a matrix that is not stochastic stops
// after the first.
#include "check/analysis/chain_analysis.h"

#include "check/analysis/limit_distributions.h"

namespace lagcheck {

ChainAnalysis analyseChain(const SquareMatrix& matrix, int lagCount, const AnalysisSettings& settings) {
  ChainAnalysis analysis;
  analysis.order = matrix.order;
  analysis.lagCount = lagCount;
  analysis.settings = settings;
  analysis.stochasticity = checkStochasticity(matrix, settings.tolerance);
  if (!analysis.analysed()) return analysis;
  analysis.structure = findCommunicatingClasses(matrix);
  analysis.stationary = stationaryDistributions(matrix, analysis.structure);
  analysis.limits = limitRows(matrix, analysis.structure, analysis.stationary);
  analysis.settledFrom = firstSettledLags(matrix, analysis.limits, lagCount, settings.epsilon);
  return analysis;
}

}  // namespace lagcheck
