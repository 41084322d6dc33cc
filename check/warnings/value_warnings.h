// Warnings about the values of the rows read in full: a row whose sum is
// off 1 by more than the tolerance, negative entries and entries above 1,
// and a likely decimal comma, which the reader takes as a separator.
#pragma once

#include <vector>

#include "check/reading/file_reading.h"
#include "check/reading/file_text.h"
#include "check/warnings/warnings.h"

namespace lagcheck {

std::vector<Warning> findValueWarnings(const FileReading& reading, const FileText& file, double tolerance);

}  // namespace lagcheck
