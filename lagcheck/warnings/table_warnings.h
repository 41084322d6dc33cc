// Warnings about lagtable's table of the file's matrix: fields that do not
// fit F7.4, which lagtable writes as asterisks. The powers of a matrix whose
// rows sum to more than 1, or that has negative entries, can grow out of
// the fields; a stochastic matrix's never do.
#pragma once

#include <vector>

#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// The warning is placed at the first value of the row of the first such
// field, in the rows the reading read.
std::vector<Warning> findTableWarnings(const FileReading& reading, const TableOutcome& table);

}  // namespace lagcheck
