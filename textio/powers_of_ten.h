// Powers of ten as 128-bit binary fractions, for the fast decimal
// conversion. Entry p holds the top 128 bits of 10 to the power p, cut off
// (not rounded): 10^p lies in [T, T + 1) times 2^binaryExponentOfPowerOfTen(p),
// with the top bit of T set. Entries from 10^0 to 10^55 are exact, since 5^55
// still fits 128 bits.
#pragma once

#include <cstdint>

#include "textio/wide_multiply.h"

namespace textio {

inline constexpr std::int32_t SMALLEST_TABLED_POWER = -290;
inline constexpr std::int32_t LARGEST_TABLED_POWER = 341;
inline constexpr std::int32_t LARGEST_EXACT_POWER = 55;

extern const Uint128 POWERS_OF_TEN[LARGEST_TABLED_POWER - SMALLEST_TABLED_POWER + 1];

inline const Uint128& powerOfTen(std::int32_t power) { return POWERS_OF_TEN[power - SMALLEST_TABLED_POWER]; }

// floor(power * log2(10)) - 127, for powers in the table.
constexpr std::int32_t binaryExponentOfPowerOfTen(std::int32_t power) { return ((power * 1741647) >> 19) - 127; }

// floor(exponent * log10(2)), for binary exponents from -1100 to 1100.
constexpr std::int32_t floorLog10OfPowerOfTwo(std::int32_t exponent) { return (exponent * 78913) >> 18; }

}  // namespace textio
