// The report's section of the Markov check: a table of the tests with their
// statistics, degrees of freedom and p-values, each column as wide as its
// widest entry; what each p-value is, which tests could not be run and
// why, which are too sparse for the chi-square approximation; and the
// verdict, with the test it rests on.
#pragma once

#include <string>

#include "lagfit/output/fit_result.h"

namespace lagfit {

void appendCheckSection(std::string& text, const FitResult& result);

}  // namespace lagfit
