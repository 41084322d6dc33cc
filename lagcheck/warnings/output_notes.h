// Notes about lagtable's output for the file: its header labels are one
// digit wide, so the labels of states 10 and above print as "*"; its lag
// numbers are three digits wide, so lag 1000 prints as "***". They are
// facts about the table, not faults in the file, and do not count against
// it.
#pragma once

#include <vector>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/warnings/warnings.h"
#include "lagtable/table_layout.h"

namespace lagcheck {

constexpr int powerOfTen(int exponent) { return exponent == 0 ? 1 : 10 * powerOfTen(exponent - 1); }

// The first state whose header label prints as "*".
constexpr int FIRST_STARRED_STATE = powerOfTen(lagtable::LABEL_STATE_WIDTH);
// The first lag whose number prints as "***".
constexpr int FIRST_STARRED_LAG = powerOfTen(lagtable::LAG_NUMBER_WIDTH);

std::vector<Note> findOutputNotes(const FileReading& reading);

}  // namespace lagcheck
