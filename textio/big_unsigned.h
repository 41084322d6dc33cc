// A fixed-capacity unsigned integer for the exact rounding of decimal texts.
// The capacity holds an 800-digit significand (2658 bits) and the largest
// product of a 54-bit halfway significand with a power of five that exact
// rounding forms (5^1123 * 2^54, 2662 bits), shifted by one more bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

struct BigUnsigned {
  static constexpr std::size_t CAPACITY = 86;  // 32-bit words: 2752 bits
  std::uint32_t words[CAPACITY] = {};
  std::size_t size = 0;  // words in use, least significant first; the top one is not 0
};

BigUnsigned bigFromSmall(std::uint64_t value);
// x <- x * factor + addend.
void multiplyAdd(BigUnsigned& x, std::uint32_t factor, std::uint32_t addend);
// x <- x * factor.
void multiplyBy(BigUnsigned& x, std::uint64_t factor);
void multiplyByPowerOfFive(BigUnsigned& x, std::uint32_t exponent);
void shiftLeft(BigUnsigned& x, std::uint32_t bits);
std::uint32_t bitLength(const BigUnsigned& x);
// -1, 0 or 1 as a is below, equal to or above b.
int compare(const BigUnsigned& a, const BigUnsigned& b);

}  // namespace textio
