// The text of a TPM.TXT as lagtable reads it: "N NLAG" on the first line,
// then one line per row of the matrix, its entries separated by one blank,
// each the shortest decimal that reads back as the same double.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lagfit {

// matrix: row-major, states by states. Throws cli::RunFailure, before any
// byte is written, for a row that does not sum to 1 within the rounding of
// its decimals.
std::string transitionFileText(const std::vector<double>& matrix, std::size_t states, std::size_t lags);

// The shortest decimal of a double that reads back as the same double.
std::string shortestDecimal(double value);

}  // namespace lagfit
