// The report on standard output: what was read, the state map, the counts,
// the estimates with their intervals (the whole matrix up to 12 states, a
// line per row above that), the rows too thin to trust, the Markov check
// and the files written.
#pragma once

#include <string>

#include "lagfit/output/fit_result.h"

namespace lagfit {

inline constexpr std::size_t WHOLE_MATRIX_STATES = 12;

std::string reportText(const FitResult& result);

}  // namespace lagfit
