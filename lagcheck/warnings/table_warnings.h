// Warnings about lagtable's table of the file's matrix: fields that do not
// fit F7.4, which lagtable writes as asterisks, and the drift of a table
// whose rows sum to 1 only within their tolerance. The powers of a matrix
// whose rows sum to more than 1, or that has negative entries, can grow out
// of the fields; a stochastic matrix's never do. The powers of a matrix
// whose rows sum to 1 only nearly grow or decay like its spectral radius to
// the power of the lag, and where that shows in the table's fourth decimal
// by its last lag the table drifts from every limit the analyses state.
#pragma once

#include <string>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// The warning about asterisks is placed at the first value of the row of
// the first such field, the warning about drift at the first value of the
// row whose sum is farthest from 1, in the rows the reading read.
std::vector<Warning> findTableWarnings(const FileReading& reading, const ChainAnalysis& analysis);

// What the powers do: "decay like 0.99977^L, the spectral radius to the
// power of the lag L", "grow like 60.0417^L, ...", or "neither grow nor
// decay: ...", the radius with the decimals that show its distance from 1.
std::string powerTrendText(const PowerDrift& drift);

}  // namespace lagcheck
