// Exact rounding of a decimal to a double. The value D * 10^P (D the
// significant digits) is held as A * 2^P / F with big integers A = D * 5^P, F = 1
// for P >= 0 and A = D, F = 5^-P otherwise. Starting from an estimate, the
// result moves one double at a time until the value lies between the
// halfway points to its neighbours; each halfway point (2m + 1) * 2^(e - 1)
// is compared with the value exactly. Only the first 800 significant digits
// are held: every halfway point near the value ends within them, so the
// digits beyond (never all zeros, as the last digit is not 0) only tell that
// the value lies above the digits held.
#include "textio/reading/internal/decimal_to_double_exact.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "textio/arithmetic/big_unsigned.h"
#include "textio/arithmetic/double_bits.h"
#include "textio/reading/internal/eisel_lemire.h"
#include "textio/reading/number_conversion_testing.h"

namespace textio {

namespace {

constexpr std::uint64_t EXACT_DIGIT_CAPACITY = 800;
// Decimal magnitudes (the value lies in [10^(m-1), 10^m)) from which on the
// value surely overflows, and up to which it surely rounds to zero.
constexpr std::int64_t OVERFLOWING_MAGNITUDE = 310;
constexpr std::int64_t VANISHING_MAGNITUDE = -324;

struct ExactValue {
  BigUnsigned scaledDigits;         // A
  BigUnsigned fivePower;            // F
  std::int64_t binaryExponent = 0;  // P
  bool beyondDigits = false;        // digits were dropped: the value lies above A * 2^P / F
};

ExactValue exactValueOf(const DecimalText& decimal) {
  ExactValue value;
  const std::uint64_t kept = decimal.digitCount < EXACT_DIGIT_CAPACITY ? decimal.digitCount : EXACT_DIGIT_CAPACITY;
  std::uint32_t chunk = 0;
  std::uint32_t chunkScale = 1;
  std::uint64_t taken = 0;
  for (const char* p = decimal.firstDigit; taken < kept; ++p) {
    if (*p == '.') continue;
    chunk = chunk * 10 + static_cast<std::uint32_t>(*p - '0');
    chunkScale *= 10;
    ++taken;
    if (chunkScale == 1000000000 || taken == kept) {
      multiplyAdd(value.scaledDigits, chunkScale, chunk);
      chunk = 0;
      chunkScale = 1;
    }
  }
  value.beyondDigits = kept < decimal.digitCount;
  const std::int64_t power = decimal.power + static_cast<std::int64_t>(decimal.digitCount - kept);
  value.binaryExponent = power;
  value.fivePower = bigFromSmall(1);
  if (power >= 0) {
    multiplyByPowerOfFive(value.scaledDigits, static_cast<std::uint32_t>(power));
  } else {
    multiplyByPowerOfFive(value.fivePower, static_cast<std::uint32_t>(-power));
  }
  return value;
}

// -1, 0 or 1 as the value lies below, at or above m * 2^e.
int compareWith(const ExactValue& value, std::uint64_t m, std::int64_t e) {
  BigUnsigned right = value.fivePower;
  multiplyBy(right, m);
  // Compare A * 2^shift with F * m (or A with F * m * 2^-shift).
  const std::int64_t shift = value.binaryExponent - e;
  const std::int64_t leftLength = bitLength(value.scaledDigits) + (shift > 0 ? shift : 0);
  const std::int64_t rightLength = bitLength(right) + (shift < 0 ? -shift : 0);
  int order = 0;
  if (leftLength != rightLength) {
    order = leftLength < rightLength ? -1 : 1;
  } else if (shift > 0) {
    BigUnsigned left = value.scaledDigits;
    shiftLeft(left, static_cast<std::uint32_t>(shift));
    order = compare(left, right);
  } else {
    shiftLeft(right, static_cast<std::uint32_t>(-shift));
    order = compare(value.scaledDigits, right);
  }
  if (order == 0 && value.beyondDigits) order = 1;
  return order;
}

// -1, 0 or 1 as the value lies below, at or above the halfway point between
// the finite double with these bits and the next one up.
int compareWithHalfwayAbove(const ExactValue& value, std::uint64_t bits) {
  const BinaryMagnitude magnitude = binaryMagnitudeOf(bits);
  return compareWith(value, 2 * magnitude.significand + 1, magnitude.exponent - 1);
}

std::uint64_t roundExactly(const ExactValue& value, std::uint64_t estimate) {
  std::uint64_t bits = estimate;
  for (;;) {
    if (bits < INFINITY_BITS) {
      const int order = compareWithHalfwayAbove(value, bits);
      if (order > 0 || (order == 0 && (bits & 1) != 0)) {
        ++bits;
        continue;
      }
    }
    if (bits > 0) {
      const int order = compareWithHalfwayAbove(value, bits - 1);
      if (order < 0 || (order == 0 && (bits & 1) != 0)) {
        --bits;
        continue;
      }
    }
    return bits;
  }
}

RealConversion withBits(RealConversion result, std::uint64_t bits, bool negative) {
  result.value = std::bit_cast<double>(bits | (negative ? SIGN_BIT : 0));
  return result;
}

}  // namespace

RealConversion convertDecimalExactly(const DecimalText& decimal) {
  RealConversion result;
  result.flags.noDigits = !decimal.hasDigits;
  result.flags.notAllUsed = decimal.notAllUsed;
  if (decimal.digitCount == 0) return withBits(result, 0, decimal.negative);

  // A power beyond the limits is overflow or underflow whatever the digits;
  // within them, a magnitude outside the range of the doubles decides
  // without arithmetic.
  const std::int64_t magnitude = static_cast<std::int64_t>(decimal.digitCount) + decimal.power;
  const bool powerTooLow = decimal.power < -EXPONENT_LIMIT;
  if (decimal.power > EXPONENT_LIMIT || (!powerTooLow && magnitude >= OVERFLOWING_MAGNITUDE)) {
    result.flags.overflow = true;
    return withBits(result, INFINITY_BITS, decimal.negative);
  }
  if (powerTooLow || magnitude <= VANISHING_MAGNITUDE) {
    result.flags.underflow = true;
    return withBits(result, 0, decimal.negative);
  }

  const ExactValue value = exactValueOf(decimal);
  const std::uint64_t leadingCount =
      decimal.digitCount < LEADING_DIGITS_CAPACITY ? decimal.digitCount : LEADING_DIGITS_CAPACITY;
  const auto leadingPower = static_cast<std::int32_t>(magnitude - static_cast<std::int64_t>(leadingCount));
  const std::uint64_t bits = roundExactly(value, estimateBits(decimal.leadingDigits, leadingPower));
  result.flags.overflow = bits == INFINITY_BITS;
  result.flags.underflow = bits < SMALLEST_NORMAL_BITS ||
                           (bits == SMALLEST_NORMAL_BITS && compareWith(value, 1, SMALLEST_NORMAL_EXPONENT) < 0);
  return withBits(result, bits, decimal.negative);
}

RealConversion convertRealExactly(const char* text, std::size_t length) {
  return convertDecimalExactly(scanDecimalText(text, length));
}

}  // namespace textio
