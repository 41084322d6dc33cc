// The section of lagcheck's report with the numbers that sum up an
// irreducible chain (chain_summary.h): its entropy rate, Kemeny's constant,
// whether it is reversible, the second-largest eigenvalue modulus and the
// spectral gap, and the lag the spectral bound gives beside the lag by
// which lagtable's table settles. A number that does not exist for the
// chain is shown as "-" with the reason. Lines end with a line feed.
#pragma once

#include <string>

#include "lagcheck/analysis/chain_analysis.h"

namespace lagcheck {

std::string formatSummary(const ChainAnalysis& analysis, int digits);

}  // namespace lagcheck
