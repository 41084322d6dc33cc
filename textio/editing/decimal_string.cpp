// toDecimalString: the 17-digit decimal form of a double by one 64 x 128-bit
// multiplication. With e the decimal exponent, the 18 leading digits are
// Y = floor(|value| * 10^(18 - e)); the 17 digits are (Y + 5) / 10, which is
// the cut at 18 digits rounded half up. The product with the 128-bit power
// of ten gives Y exactly unless the power is cut off (outside 10^0..10^55)
// and the product's fraction is so close to the next integer that the part
// cut off could reach it; then both candidates are tried and, if they round
// differently, the exact conversion decides.
#include "textio/editing/decimal_string.h"

#include <bit>
#include <cstring>

#include "textio/arithmetic/double_bits.h"
#include "textio/arithmetic/powers_of_ten.h"
#include "textio/arithmetic/wide_multiply.h"
#include "textio/editing/decimal_digits.h"
#include "textio/editing/decimal_string_exact.h"

namespace textio {
namespace {

constexpr std::uint64_t TEN_TO_16 = 10000000000000000U;
constexpr std::uint64_t TEN_TO_17 = 100000000000000000U;
constexpr std::uint64_t TEN_TO_18 = 1000000000000000000U;

struct SeventeenDigits {
  std::uint64_t digits = 0;  // from 10^16 to 10^17 - 1
  std::int32_t exponent = 0;
};

// Rounds the leading digits Y, taken at the estimated exponent, to 17
// digits. False when Y is not an 18- or 19-digit number.
bool roundToSeventeenDigits(std::uint64_t leading, std::int32_t estimatedExponent, SeventeenDigits& rounded) {
  std::int32_t exponent = estimatedExponent;
  if (leading >= TEN_TO_18) {
    leading /= 10;
    ++exponent;
  }
  if (leading < TEN_TO_17) return false;
  std::uint64_t digits = (leading + 5) / 10;
  if (digits == TEN_TO_17) {
    digits = TEN_TO_16;
    ++exponent;
  }
  rounded = {digits, exponent};
  return true;
}

}  // namespace

DecimalString toDecimalString(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  DecimalString result;
  if (decimalStringOfSpecialValue(bits, result)) return result;

  const BinaryMagnitude magnitude = binaryMagnitudeOf(bits);
  const std::int32_t binaryScale = magnitude.exponent;
  // |value| = normalized * 2^(binaryScale - leadingZeros), top bit set.
  const std::int32_t leadingZeros = std::countl_zero(magnitude.significand);
  const std::uint64_t normalized = magnitude.significand << leadingZeros;
  const std::int32_t estimatedExponent = floorLog10OfPowerOfTwo(binaryScale + 63 - leadingZeros) + 1;
  const std::int32_t power = DECIMAL_DIGITS + 1 - estimatedExponent;

  // The 192-bit product is |value| * 10^power * 2^shift, its top 128 bits
  // that times 2^(shift - 64); Y is the top part above bit `shift`.
  const Product192 product = multiply64By128(normalized, powerOfTen128(power));
  const std::int32_t shift = leadingZeros - binaryScale - (floorLog2OfPowerOfTen(power) - 127) - 64;
  std::uint64_t leading = 0;
  bool fractionAllOnes = false;
  if (shift >= 64) {
    const std::uint64_t mask = (std::uint64_t{1} << (shift - 64)) - 1;
    leading = product.top.high >> (shift - 64);
    fractionAllOnes = product.top.low == ~std::uint64_t{0} && (product.top.high & mask) == mask;
  } else {
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    leading = (product.top.high << (64 - shift)) | (product.top.low >> shift);
    fractionAllOnes = (product.top.low & mask) == mask;
  }
  const bool exactPower = power >= 0 && power <= LARGEST_EXACT_TABLE_POWER;

  SeventeenDigits rounded;
  const bool inRange = roundToSeventeenDigits(leading, estimatedExponent, rounded);
  if (!exactPower && fractionAllOnes) {
    SeventeenDigits alternative;
    if (!inRange || !roundToSeventeenDigits(leading + 1, estimatedExponent, alternative) ||
        alternative.digits != rounded.digits || alternative.exponent != rounded.exponent) {
      return exactDecimalString(value);
    }
  } else if (!inRange) {
    return exactDecimalString(value);
  }

  char text[DECIMAL_DIGITS];
  std::uint64_t remaining = rounded.digits;
  writeDigitsBackward(text + DECIMAL_DIGITS, remaining, DECIMAL_DIGITS);
  std::int32_t count = DECIMAL_DIGITS;
  while (text[count - 1] == '0') --count;
  result.negative = (bits & SIGN_BIT) != 0;
  result.exponent = rounded.exponent;
  result.digitCount = count;
  std::memcpy(result.digits, text, static_cast<std::size_t>(count));
  return result;
}

}  // namespace textio
