// Warnings about how the file is laid out: a byte-order mark, lines that
// look like comments or headers, counts that give no states or no lags,
// empty cells between two tabs, records that hold only blanks inside the
// matrix, and records after the matrix, which lagtable ignores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/reading/reading_layout.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// The warning of a record that looks like a comment or a header, with the
// column of its first word; nothing for any other record.
std::optional<Warning> commentOrHeaderAt(std::int64_t line, std::string_view data);

std::vector<Warning> findLayoutWarnings(const FileReading& reading, const ReadingLayout& layout, const FileText& file);

}  // namespace lagcheck
