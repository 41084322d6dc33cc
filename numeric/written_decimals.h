// How far a sum of probabilities written in decimals may be from 1, the one
// rule for every companion: an entry written with d decimals is off its
// value by up to half a unit of its last decimal, so N entries of at most d
// decimals may sum to 1 ± N × 0.5 × 10^-d, and never closer than
// LEAST_SUM_TOLERANCE. lagcheck judges the rows of a TPM.TXT by it, lagsim
// the chances of a start, and lagfit writes no row that it would fault.
// Entries written without decimals (0, 1) are taken as exact; an exponent
// counts, so that 2.5e-3 has four decimals. Exact arithmetic only, no power
// function: the same tolerance on every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace numeric {

inline constexpr double LEAST_SUM_TOLERANCE = 1e-6;

// The decimals a value's text is written with, digits after the point less
// the exponent (letters e, E, d, D, q, Q, or a bare signed exponent), at
// most 20; nothing for a text without decimals, or that is not a number.
std::optional<int> writtenDecimals(std::string_view text);

// The tolerance of a sum of `entries` values of at most `decimals`
// decimals (nothing: none has any).
double sumTolerance(std::size_t entries, std::optional<int> decimals);

}  // namespace numeric
