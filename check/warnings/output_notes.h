// Notes about lagtable's output for the file: its header labels are one
// digit wide, so the labels of states 10 and above print as "*"; its lag
// numbers are three digits wide, so lag 1000 prints as "***". They are
// facts about the table, not faults in the file, and do not count against
// it.
#pragma once

#include <vector>

#include "check/reading/file_reading.h"
#include "check/warnings/warnings.h"

namespace lagcheck {

// The first state whose header label prints as "*".
constexpr int FIRST_STARRED_STATE = 10;
// The first lag whose number prints as "***".
constexpr int FIRST_STARRED_LAG = 1000;

std::vector<Note> findOutputNotes(const FileReading& reading);

}  // namespace lagcheck
