// Warnings about the values of the rows read in full: a row whose sum is
// off 1 by more than its tolerance, negative entries and entries above 1,
// and a likely decimal comma, which the reader takes as a separator.
#pragma once

#include <vector>

#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// A row sum off by less than ACCEPTABLE_SLIP is likely rounding, and its
// warning names the --tolerance that would accept it.
constexpr double ACCEPTABLE_SLIP = 0.01;

std::vector<Warning> findValueWarnings(const FileReading& reading, const FileText& file,
                                       const SumTolerances& tolerances);

}  // namespace lagcheck
