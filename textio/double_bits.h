// The fields of the bit pattern of an IEEE 754 double, for the conversions
// that take doubles apart into significand and exponent or put them
// together from their bits.
#pragma once

#include <cstdint>

namespace textio {

inline constexpr std::uint64_t SIGN_BIT = std::uint64_t{1} << 63;
inline constexpr std::uint64_t HIDDEN_BIT = std::uint64_t{1} << 52;  // the leading 1 a normal double leaves out
inline constexpr std::uint64_t FRACTION_MASK = HIDDEN_BIT - 1;
inline constexpr std::int32_t EXPONENT_OF_INFINITY = 0x7FF;  // biased; also that of the NaNs
inline constexpr std::uint64_t INFINITY_BITS = std::uint64_t{EXPONENT_OF_INFINITY} << 52;
inline constexpr std::uint64_t SMALLEST_NORMAL_BITS = HIDDEN_BIT;

constexpr std::int32_t biasedExponentOf(std::uint64_t bits) { return static_cast<std::int32_t>((bits >> 52) & 0x7FFU); }

// The magnitude of a finite double: significand * 2^exponent, the
// significand below 2^53.
struct BinaryMagnitude {
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
};

constexpr BinaryMagnitude binaryMagnitudeOf(std::uint64_t bits) {
  const std::int32_t biasedExponent = biasedExponentOf(bits);
  const std::uint64_t fraction = bits & FRACTION_MASK;
  if (biasedExponent == 0) return {fraction, -1074};
  return {fraction | HIDDEN_BIT, biasedExponent - 1075};
}

}  // namespace textio
