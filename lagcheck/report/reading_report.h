// The first part of lagcheck's report: how lagtable reads the file. N and
// NLAG with where they stand; each row with the place of every value, one
// line per row up to SUMMARY_STATE_COUNT states and a summary beyond; and
// what was left unread. Lines end with a line feed.
#pragma once

#include <cstddef>
#include <string>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/reading_layout.h"

namespace lagcheck {

// Rows of more states than this are summarised: how many values each took
// from which lines.
constexpr std::size_t SUMMARY_STATE_COUNT = 10;

// The section "How lagtable reads <name>"; empty when nothing was read.
std::string formatReadingReport(const FileReading& reading, const ReadingLayout& layout, const std::string& name);

}  // namespace lagcheck
