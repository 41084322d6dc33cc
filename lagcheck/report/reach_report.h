// The sections of lagcheck's report on whether the chain ever gets there:
// the hitting probabilities h(i,j), with the chance of a return on the
// diagonal, and the committor between two sets of states when --committor
// asks for it. Lines end with a line feed.
#pragma once

#include <string>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/report/state_naming.h"

namespace lagcheck {

std::string formatHitting(const ChainAnalysis& analysis, int digits, const StateNaming& labels);

// Only for an analysis with a committor.
std::string formatCommittor(const ChainAnalysis& analysis, int digits, const StateNaming& labels);

}  // namespace lagcheck
