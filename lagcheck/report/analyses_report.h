// The sections of lagcheck's report after "Where the chain settles", for a
// stochastic matrix: what kind each state is, where the transient states
// end and when, the passage and recurrence times inside each closed class,
// the limit row of every state, the hitting probabilities, the committor
// when asked for, and the chain's summary numbers. Up to WHOLE_MATRIX_STATE_COUNT states
// every matrix is shown whole; beyond, each is summarised by its smallest
// and largest entry, and --json has them whole. Numbers are shown to the
// given significant digits. Lines end with a line feed.
#pragma once

#include <string>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/report/state_naming.h"

namespace lagcheck {

// The sections in their order, none for a matrix that was not analysed
// (the settling section says why).
std::vector<std::string> formatAnalysesSections(const ChainAnalysis& analysis, int digits,
                                                const StateNaming& labels = StateNaming());

}  // namespace lagcheck
