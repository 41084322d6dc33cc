// The exact decimal form of a double. The magnitude m * 2^q is written out in
// decimal, nine digits at a time: an integer part by repeated division by
// 10^9, a fraction by repeated multiplication by 10^9, on a fixed-capacity
// big unsigned integer. The first 18 significant digits are kept, rounded half
// up at the 18th to 17, and trailing zeros dropped.
#include "textio/editing/decimal_string_exact.h"

#include <bit>
#include <cstring>

#include "textio/arithmetic/big_unsigned.h"
#include "textio/arithmetic/double_bits.h"

namespace textio {
namespace {

constexpr std::uint32_t NINE_DIGITS = 1000000000U;
constexpr std::int32_t KEPT_DIGITS = DECIMAL_DIGITS + 1;

// The significant digits of the expansion as they come, most significant
// first: the first KEPT_DIGITS are kept; the exponent counts the integer
// digits, or the zeros after the point when there are none.
struct DigitCollector {
  char digits[KEPT_DIGITS] = {};
  std::int32_t count = 0;
  std::int32_t exponent = 0;
  bool started = false;

  void addChunk(std::uint32_t chunk, bool integerPart) {
    char text[9];
    for (std::int32_t i = 8; i >= 0; --i) {
      text[i] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
    for (char digit : text) {
      if (!started && digit == '0') {
        if (!integerPart) --exponent;
        continue;
      }
      started = true;
      if (integerPart) ++exponent;
      if (count < KEPT_DIGITS) digits[count++] = digit;
    }
  }
};

// Both use up the number they are given.
void collectInteger(DigitCollector& collector, BigUnsigned& integer) {
  std::uint32_t chunks[BigUnsigned::CAPACITY * 32 / 29 + 1];  // a chunk takes more than 29 bits
  std::int32_t chunkCount = 0;
  while (integer.size > 0) chunks[chunkCount++] = divideBy(integer, NINE_DIGITS);
  while (chunkCount > 0) collector.addChunk(chunks[--chunkCount], true);
}

void collectFraction(DigitCollector& collector, BigUnsigned& fraction, std::uint32_t fractionBits) {
  while (collector.count < KEPT_DIGITS && fraction.size > 0) {
    multiplyAdd(fraction, NINE_DIGITS, 0);
    collector.addChunk(takeBitsFrom(fraction, fractionBits), false);
  }
}

}  // namespace

bool decimalStringOfSpecialValue(std::uint64_t bits, DecimalString& result) {
  const std::uint64_t fraction = bits & FRACTION_MASK;
  const bool allExponentBits = biasedExponentOf(bits) == EXPONENT_OF_INFINITY;
  const char* text = nullptr;
  if ((bits << 1) == 0) {
    text = "0";
  } else if (!allExponentBits) {
    return false;
  } else if (fraction == 0) {
    text = "1#INF";
  } else if (bits == 0xFFF8000000000000U) {
    text = "1#IND";
  } else if ((fraction >> 51) != 0) {
    text = "1#QNAN";
  } else {
    text = "1#SNAN";
  }
  result = DecimalString{};
  result.finite = !allExponentBits;
  result.negative = allExponentBits && (bits & SIGN_BIT) != 0;
  result.digitCount = static_cast<std::int32_t>(std::strlen(text));
  std::memcpy(result.digits, text, static_cast<std::size_t>(result.digitCount));
  return true;
}

DecimalString exactDecimalString(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  DecimalString result;
  if (decimalStringOfSpecialValue(bits, result)) return result;

  const BinaryMagnitude magnitude = binaryMagnitudeOf(bits);
  const std::uint64_t significand = magnitude.significand;

  DigitCollector collector;
  if (magnitude.exponent >= 0) {
    BigUnsigned integer = bigFromSmall(significand);
    shiftLeft(integer, static_cast<std::uint32_t>(magnitude.exponent));
    collectInteger(collector, integer);
  } else {
    const auto fractionBits = static_cast<std::uint32_t>(-magnitude.exponent);
    const std::uint64_t integer = fractionBits < 64 ? significand >> fractionBits : 0;
    const std::uint64_t fraction =
        fractionBits < 64 ? significand & ((std::uint64_t{1} << fractionBits) - 1) : significand;
    if (integer != 0) {
      BigUnsigned integerPart = bigFromSmall(integer);
      collectInteger(collector, integerPart);
    }
    BigUnsigned fractionPart = bigFromSmall(fraction);
    collectFraction(collector, fractionPart, fractionBits);
  }
  while (collector.count < KEPT_DIGITS) collector.digits[collector.count++] = '0';

  char* digits = collector.digits;
  std::int32_t exponent = collector.exponent;
  if (digits[DECIMAL_DIGITS] >= '5') {
    std::int32_t i = DECIMAL_DIGITS - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits[0] = '1';
      ++exponent;
    }
  }
  std::int32_t count = DECIMAL_DIGITS;
  while (count > 1 && digits[count - 1] == '0') --count;

  result.negative = (bits & SIGN_BIT) != 0;
  result.exponent = exponent;
  result.digitCount = count;
  std::memcpy(result.digits, digits, static_cast<std::size_t>(count));
  return result;
}

}  // namespace textio
