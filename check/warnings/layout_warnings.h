// Warnings about how the file is laid out: a byte-order mark, lines that
// look like comments or headers, counts that give no states or no lags or
// more states than the header labels can number, empty cells between two
// tabs, records that hold only blanks inside the matrix, and records after
// the matrix, which lagtable ignores.
#pragma once

#include <vector>

#include "check/reading/file_reading.h"
#include "check/reading/file_text.h"
#include "check/reading/reading_layout.h"
#include "check/warnings/warnings.h"

namespace lagcheck {

// Above this many states the header labels of lagtable's table show the
// state numbers from 10 on as "*".
constexpr int LABELLED_STATE_COUNT = 10;

std::vector<Warning> findLayoutWarnings(const FileReading& reading, const ReadingLayout& layout, const FileText& file);

}  // namespace lagcheck
