// The fields of the bit pattern of an IEEE 754 double, for the conversions
// that take doubles apart into significand and exponent or put them
// together from their bits.
#pragma once

#include <cstdint>

namespace textio {

// The stored fraction, below the 11 bits of the biased exponent and the sign.
inline constexpr std::int32_t FRACTION_BITS = 52;
inline constexpr std::uint64_t SIGN_BIT = std::uint64_t{1} << 63;
inline constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1}
                                            << FRACTION_BITS;  // the leading 1 a normal double leaves out
inline constexpr std::uint64_t FRACTION_MASK = HIDDEN_BIT - 1;
inline constexpr std::int32_t EXPONENT_OF_INFINITY = 0x7FF;  // biased; also that of the NaNs
inline constexpr std::uint64_t INFINITY_BITS = std::uint64_t{EXPONENT_OF_INFINITY} << FRACTION_BITS;
inline constexpr std::uint64_t SMALLEST_NORMAL_BITS = HIDDEN_BIT;

// A normal double is 1.fraction * 2^(biased exponent - EXPONENT_BIAS).
inline constexpr std::int32_t EXPONENT_BIAS = 1023;
inline constexpr std::int32_t SMALLEST_NORMAL_EXPONENT = 1 - EXPONENT_BIAS;  // of 2^-1022
// The same value as an integer significand times the power of two of its
// last bit: significand * 2^(biased exponent - UNIT_EXPONENT_BIAS).
inline constexpr std::int32_t UNIT_EXPONENT_BIAS = EXPONENT_BIAS + FRACTION_BITS;  // 1075
inline constexpr std::int32_t SUBNORMAL_UNIT_EXPONENT = 1 - UNIT_EXPONENT_BIAS;    // -1074, also of 2^-1074
inline constexpr std::int32_t LARGEST_UNIT_EXPONENT = EXPONENT_OF_INFINITY - 1 - UNIT_EXPONENT_BIAS;  // 971

constexpr std::int32_t biasedExponentOf(std::uint64_t bits) {
  return static_cast<std::int32_t>((bits >> FRACTION_BITS) & static_cast<std::uint32_t>(EXPONENT_OF_INFINITY));
}

// The magnitude of a finite double: significand * 2^exponent, the
// significand below 2^53.
struct BinaryMagnitude {
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
};

constexpr BinaryMagnitude binaryMagnitudeOf(std::uint64_t bits) {
  const std::int32_t biasedExponent = biasedExponentOf(bits);
  const std::uint64_t fraction = bits & FRACTION_MASK;
  if (biasedExponent == 0) return {fraction, SUBNORMAL_UNIT_EXPONENT};
  return {fraction | HIDDEN_BIT, biasedExponent - UNIT_EXPONENT_BIAS};
}

}  // namespace textio
