// The exact decimal form of a double. The magnitude m * 2^q is written out in
// decimal, nine digits at a time: an integer part by repeated division by
// 10^9, a fraction by repeated multiplication by 10^9, on a fixed-capacity
// big natural number. The first 18 significant digits are kept, rounded half
// up at the 18th to 17, and trailing zeros dropped.
#include "textio/decimal_string_exact.h"

#include <bit>
#include <cstring>

namespace textio {
namespace {

constexpr std::uint32_t NINE_DIGITS = 1000000000U;
constexpr std::int32_t KEPT_DIGITS = DECIMAL_DIGITS + 1;

// Little-endian 32-bit limbs. 40 limbs hold the integer part of the largest
// double (1024 bits) and a fraction of the smallest one (1074 bits) times 10^9.
constexpr std::int32_t LIMB_CAPACITY = 40;

struct BigNatural {
  std::uint32_t limbs[LIMB_CAPACITY] = {};
  std::int32_t size = 0;  // limbs in use; the top one is not zero
};

void trim(BigNatural& number) {
  while (number.size > 0 && number.limbs[number.size - 1] == 0) --number.size;
}

BigNatural shiftedNatural(std::uint64_t value, std::int32_t shift) {
  BigNatural number;
  const std::int32_t limb = shift / 32;
  const std::int32_t bit = shift % 32;
  const std::uint64_t low = value << bit;
  const std::uint64_t high = bit == 0 ? 0 : value >> (64 - bit);
  number.limbs[limb] = static_cast<std::uint32_t>(low);
  number.limbs[limb + 1] = static_cast<std::uint32_t>(low >> 32);
  number.limbs[limb + 2] = static_cast<std::uint32_t>(high);
  number.size = limb + 3;
  trim(number);
  return number;
}

std::uint32_t divideInPlace(BigNatural& number, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::int32_t i = number.size - 1; i >= 0; --i) {
    const std::uint64_t current = (remainder << 32) | number.limbs[i];
    number.limbs[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  trim(number);
  return static_cast<std::uint32_t>(remainder);
}

void multiplyInPlace(BigNatural& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::int32_t i = 0; i < number.size; ++i) {
    const std::uint64_t current = static_cast<std::uint64_t>(number.limbs[i]) * factor + carry;
    number.limbs[i] = static_cast<std::uint32_t>(current);
    carry = current >> 32;
  }
  if (carry != 0) number.limbs[number.size++] = static_cast<std::uint32_t>(carry);
}

// Removes the bits from `position` upwards, which must be below 2^32 in
// value, and returns them.
std::uint32_t takeBitsFrom(BigNatural& number, std::int32_t position) {
  const std::int32_t limb = position / 32;
  const std::int32_t bit = position % 32;
  if (limb >= number.size) return 0;
  const std::uint64_t low = number.limbs[limb];
  const std::uint64_t high = limb + 1 < number.size ? number.limbs[limb + 1] : 0;
  const std::uint64_t above = ((high << 32) | low) >> bit;
  number.limbs[limb] &= (1U << bit) - 1U;
  number.size = limb + 1;
  trim(number);
  return static_cast<std::uint32_t>(above);
}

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

void collectInteger(DigitCollector& collector, BigNatural integer) {
  std::uint32_t chunks[LIMB_CAPACITY * 32 / 29 + 1];
  std::int32_t chunkCount = 0;
  while (integer.size > 0) chunks[chunkCount++] = divideInPlace(integer, NINE_DIGITS);
  while (chunkCount > 0) collector.addChunk(chunks[--chunkCount], true);
}

void collectFraction(DigitCollector& collector, BigNatural fraction, std::int32_t fractionBits) {
  while (collector.count < KEPT_DIGITS && fraction.size > 0) {
    multiplyInPlace(fraction, NINE_DIGITS);
    collector.addChunk(takeBitsFrom(fraction, fractionBits), false);
  }
}

}  // namespace

bool decimalStringOfSpecialValue(std::uint64_t bits, DecimalString& result) {
  const std::uint64_t fraction = bits & 0x000FFFFFFFFFFFFFU;
  const bool allExponentBits = ((bits >> 52) & 0x7FFU) == 0x7FFU;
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
  result.negative = allExponentBits && (bits >> 63) != 0;
  result.digitCount = static_cast<std::int32_t>(std::strlen(text));
  std::memcpy(result.digits, text, static_cast<std::size_t>(result.digitCount));
  return true;
}

DecimalString exactDecimalString(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  DecimalString result;
  if (decimalStringOfSpecialValue(bits, result)) return result;

  const std::int32_t biasedExponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFU);
  std::uint64_t significand = bits & 0x000FFFFFFFFFFFFFU;
  std::int32_t binaryExponent = -1074;
  if (biasedExponent != 0) {
    significand |= std::uint64_t{1} << 52;
    binaryExponent = biasedExponent - 1075;
  }

  DigitCollector collector;
  if (binaryExponent >= 0) {
    collectInteger(collector, shiftedNatural(significand, binaryExponent));
  } else {
    const std::int32_t fractionBits = -binaryExponent;
    const std::uint64_t integer = fractionBits < 64 ? significand >> fractionBits : 0;
    const std::uint64_t fraction =
        fractionBits < 64 ? significand & ((std::uint64_t{1} << fractionBits) - 1) : significand;
    collectInteger(collector, shiftedNatural(integer, 0));
    collectFraction(collector, shiftedNatural(fraction, 0), fractionBits);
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

  result.negative = (bits >> 63) != 0;
  result.exponent = exponent;
  result.digitCount = count;
  std::memcpy(result.digits, digits, static_cast<std::size_t>(count));
  return result;
}

}  // namespace textio
