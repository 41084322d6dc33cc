// The "Where the chain settles" section of lagcheck's report: what kind of
// chain it is, its classes when it has several, and a line per state with
// pi and the lag from which the state's row of the table stays near its
// limit. Lines end with a line feed.
#pragma once

#include <string>

#include "check/analysis/chain_analysis.h"

namespace lagcheck {

std::string formatSettlingReport(const ChainAnalysis& analysis);

}  // namespace lagcheck
