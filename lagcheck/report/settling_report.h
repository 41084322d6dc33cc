// The "Where the chain settles" section of lagcheck's report: what kind of
// chain it is, its classes when it has several, and a line per state with
// pi and the lag from which the state's row of the table stays near its
// limit, with the state's name when there are names. The section says that p(i,j) tends to a limit only where the table
// shows it: it is skipped for a table that grows out of its fields, and the
// limit is claimed for every row only when every row settles. Lines end
// with a line feed.
#pragma once

#include <string>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/report/state_naming.h"

namespace lagcheck {

// pi to that many significant digits, and at most to all a double holds.
constexpr int DEFAULT_DIGITS = 6;
constexpr int MOST_DIGITS = 17;

std::string formatSettlingReport(const ChainAnalysis& analysis, int digits = DEFAULT_DIGITS,
                                 const StateNaming& labels = StateNaming());

}  // namespace lagcheck
