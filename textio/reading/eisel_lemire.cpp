// The Eisel-Lemire conversion. With w normalised to w' (top bit set) and
// 10^p = (T + f) * 2^(g - 127), g = floor(log2 10^p), the product w' * T
// bounds the exact value w' * (T + f) from below by less than w' in its last
// 64-bit word. The high word of w' * T_high is therefore exact unless the
// low word may carry into it; then T_low is taken in as well, and only when
// even that leaves a carry open into bits that matter, or the bits below the
// result are all zero (possibly an exact halfway case), the caller must
// round exactly.
#include "textio/reading/internal/eisel_lemire.h"

#include <bit>

#include "textio/arithmetic/double_bits.h"
#include "textio/arithmetic/powers_of_ten.h"
#include "textio/arithmetic/wide_multiply.h"

namespace textio {

bool eiselLemire(std::uint64_t w, std::int32_t power, std::uint64_t& bits) {
  if (power < SMALLEST_TABLE_POWER || power > LARGEST_TABLE_POWER) return false;
  const int leadingZeros = std::countl_zero(w);
  const std::uint64_t normalised = w << leadingZeros;
  const Uint128& ten = powerOfTen128(power);

  Uint128 product = multiply64(normalised, ten.high);
  if ((product.high & 0x1FF) == 0x1FF && product.low + normalised < product.low) {
    const Uint128 lowerProduct = multiply64(normalised, ten.low);
    const std::uint64_t mergedLow = product.low + lowerProduct.high;
    const std::uint64_t mergedHigh = product.high + (mergedLow < product.low ? 1 : 0);
    if ((mergedHigh & 0x1FF) == 0x1FF && mergedLow == ~std::uint64_t{0} &&
        lowerProduct.low + normalised < lowerProduct.low) {
      return false;
    }
    product = {mergedHigh, mergedLow};
  }

  const auto topBit = static_cast<int>(product.high >> 63);
  const int shift = 9 + topBit;
  std::uint64_t significand = product.high >> shift;  // 54 bits: the result and its rounding bit
  const std::uint64_t below = product.high & ((std::uint64_t{1} << shift) - 1);
  // Rounding half up is wrong only for an exact tie whose lower neighbour is even.
  if (product.low == 0 && below == 0 && (significand & 3) == 1) return false;
  significand = (significand + (significand & 1)) >> 1;
  std::int32_t biasedExponent = EXPONENT_BIAS + 63 + topBit + floorLog2OfPowerOfTen(power) - leadingZeros;
  if (significand == HIDDEN_BIT << 1) {
    significand = HIDDEN_BIT;
    ++biasedExponent;
  }
  if (biasedExponent <= 0 || biasedExponent >= EXPONENT_OF_INFINITY) return false;
  if (biasedExponent == 1 && significand == HIDDEN_BIT) return false;
  bits = (static_cast<std::uint64_t>(biasedExponent) << FRACTION_BITS) | (significand & FRACTION_MASK);
  return true;
}

std::uint64_t estimateBits(std::uint64_t w, std::int32_t power) {
  const int leadingZeros = std::countl_zero(w);
  const Uint128 product = multiply64(w << leadingZeros, powerOfTen128(power).high);
  // w * 10^power is about product.high * 2^unitExponent.
  const std::int32_t unitExponent = floorLog2OfPowerOfTen(power) + 1 - leadingZeros;
  // Both factors have their top bit set, so product.high has 63 or 64 bits.
  const int shift = 10 + static_cast<int>(product.high >> 63);
  std::int32_t exponent = unitExponent + shift;  // of the unit of a 53-bit significand
  std::uint64_t significand = product.high >> shift;
  if (exponent > LARGEST_UNIT_EXPONENT) return INFINITY_BITS;
  if (exponent < SUBNORMAL_UNIT_EXPONENT) {
    const std::int32_t down = SUBNORMAL_UNIT_EXPONENT - exponent;
    significand = down >= 64 ? 0 : significand >> down;
    exponent = SUBNORMAL_UNIT_EXPONENT;
  }
  if (significand < HIDDEN_BIT) return significand;
  // The hidden bit, added in, raises the biased exponent from 0 to 1.
  return (static_cast<std::uint64_t>(exponent - SUBNORMAL_UNIT_EXPONENT) << FRACTION_BITS) + significand;
}

}  // namespace textio
