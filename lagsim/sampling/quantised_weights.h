// The chances of a row of the chain, or of a start distribution, as whole
// numbers of 2^-63 that sum to exactly 2^63, formed from the doubles with
// integer arithmetic alone, so that every platform draws from the same law.
// Each chance is divided by the sum of its row: a row that sums to 1 within
// the tolerance of its decimals is drawn as the row divided by its sum.
//
// The rule, for chances c(0..n-1), each finite and at least 0, some above 0:
//   1. each chance is read exactly as m * 2^e (m a whole number below 2^53)
//      and cut to a whole number a(j) of 2^(E-100), where 2^E is the power
//      of two above the largest chance: a(j) = floor(c(j) * 2^(100-E));
//   2. w(j) = floor(a(j) * 2^63 / A), A the sum of the a(j);
//   3. the units that 2. leaves over (fewer than n) go one each to the
//      entries with the largest remainders of that division, the lower
//      state first where remainders are equal;
//   4. a chance above 0 whose weight is still 0 gets 1, taken from the
//      largest weight (the lower state first where weights are equal), so
//      that a step the matrix allows keeps a chance of at least 2^-63.
// So w(j) / 2^63 differs from c(j) divided by the row's sum by less than
// n * 2^-62.
#pragma once

#include <cstdint>
#include <vector>

namespace lagsim {

inline constexpr std::uint64_t TOTAL_WEIGHT = std::uint64_t{1} << 63U;

std::vector<std::uint64_t> quantisedWeights(const std::vector<double>& chances);

}  // namespace lagsim
