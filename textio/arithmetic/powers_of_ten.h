// Powers of ten in binary, shared by the reading and the writing of
// numbers: exactly as 64-bit integers from 10^0 to 10^19, and as 128-bit
// binary fractions from 10^-342 to 10^341 for the products of the fast
// conversions both ways. Entry p of the 128-bit table holds the top 128 bits
// of 10^p, cut off (not rounded): 10^p lies in [T, T + 1) times
// 2^(floorLog2OfPowerOfTen(p) - 127), with the top bit of T set. The entries
// from 10^0 to 10^55 are exact, since 5^55 still fits 128 bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "textio/arithmetic/wide_multiply.h"

namespace textio {

// 10^0 to 10^19, every power of ten that fits 64 bits.
inline constexpr auto POWERS_OF_TEN_64 = [] {
  struct {
    std::uint64_t values[20];
  } table{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : table.values) {
    entry = power;
    power *= 10;
  }
  return table;
}();

inline constexpr std::int32_t SMALLEST_TABLE_POWER = -342;
inline constexpr std::int32_t LARGEST_TABLE_POWER = 341;
inline constexpr std::int32_t LARGEST_EXACT_TABLE_POWER = 55;

extern const std::array<Uint128, LARGEST_TABLE_POWER - SMALLEST_TABLE_POWER + 1> POWERS_OF_TEN_128;

inline const Uint128& powerOfTen128(std::int32_t power) {
  return POWERS_OF_TEN_128[static_cast<std::size_t>(power - SMALLEST_TABLE_POWER)];
}

// floor(log2(10^power)) for every power of the 128-bit table.
constexpr std::int32_t floorLog2OfPowerOfTen(std::int32_t power) { return (power * 217706) >> 16; }

// floor(log10(2^exponent)) for binary exponents from -1100 to 1100.
constexpr std::int32_t floorLog10OfPowerOfTwo(std::int32_t exponent) { return (exponent * 78913) >> 18; }

}  // namespace textio
