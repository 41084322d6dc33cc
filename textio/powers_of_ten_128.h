// The top 128 bits of the powers of ten from 10^-342 to 10^308, for the fast
// product conversion of decimal texts. The table is computed by the compiler
// from exact integer arithmetic.
#pragma once

#include <array>
#include <cstdint>

namespace textio {

inline constexpr std::int32_t SMALLEST_TABLE_POWER = -342;
inline constexpr std::int32_t LARGEST_TABLE_POWER = 308;

// 10^power = (high * 2^64 + low + f) * 2^(binaryExponentOfTen(power) - 127)
// for some 0 <= f < 1: the significand is truncated, and exact for the powers
// from 0 to 55.
struct PowerOfTen128 {
  std::uint64_t high;  // its top bit is set
  std::uint64_t low;
};

extern const std::array<PowerOfTen128, LARGEST_TABLE_POWER - SMALLEST_TABLE_POWER + 1> POWERS_OF_TEN_128;

// floor(log2(10^power)) for every power of the table.
constexpr std::int32_t binaryExponentOfTen(std::int32_t power) { return (power * 217706) >> 16; }

inline const PowerOfTen128& powerOfTen128(std::int32_t power) {
  return POWERS_OF_TEN_128[static_cast<std::size_t>(power - SMALLEST_TABLE_POWER)];
}

}  // namespace textio
