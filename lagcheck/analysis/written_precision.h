// The tolerance of each row's sum from the precision its entries are
// written with, by the companions' one rule (numeric/written_decimals.h):
// a row of N states whose entries have at most d decimals may sum to
// 1 ± N × 0.5 × 10^-d, and never closer than DEFAULT_TOLERANCE.
#pragma once

#include <vector>

#include "lagcheck/reading/file_reading.h"

namespace lagcheck {

// One tolerance for each row read.
std::vector<double> tolerancesFromPrecision(const FileReading& reading);

}  // namespace lagcheck
