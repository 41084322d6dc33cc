// The section with lagtable's report, when lagtable fails on the file: in
// its reading, or in the product of a lag, which ends the run with a
// floating-point trap before any table is written. Lines end with a line
// feed.
#pragma once

#include <string>

#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/file_reading.h"

namespace lagcheck {

// lagtable's report, when the reading failed; else empty.
std::string formatFailure(const FileReading& reading);

// lagtable's report and the lag it forms, when a product traps; else empty.
std::string formatTrap(const TableOutcome& table);

}  // namespace lagcheck
