// The tolerance of each row's sum from the precision its entries are
// written with. An entry written with d decimals is off its value by up to
// half a unit of its last decimal, so a row of N states whose entries have
// at most d decimals may sum to 1 ± N × 0.5 × 10^-d. Entries written
// without decimals (0, 1) are taken as exact; an exponent counts, so that
// 2.5e-3 has four decimals. The tolerance is never below DEFAULT_TOLERANCE.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "lagcheck/reading/file_reading.h"

namespace lagcheck {

// The decimals a value's text is written with, digits after the point less
// the exponent; nothing for a text without decimals, or that is not a
// number.
std::optional<int> writtenDecimals(std::string_view text);

// One tolerance for each row read.
std::vector<double> tolerancesFromPrecision(const FileReading& reading);

}  // namespace lagcheck
