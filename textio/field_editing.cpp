// The integer field Iw.m, and the fixed field Fw.d with a fast path in front
// of the general one.
//
// The fast path works on X = |value| * 10^d, exact in 64.64-bit fixed point
// as significand * 5^d shifted by the binary exponent (d up to 27). While X
// is below 10^15 the field needs at most 16 significant digits, so it shows
// N = the 17-digit decimal form times 10^d, rounded half up. That 17-digit
// form lies within X * 2^-54 of X, so N is floor(X + 1/2) unless X's fraction
// lies that close to one half; those values, like values too large for the
// fixed point, go through the decimal form and the general rules.
#include "textio/field_editing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "textio/decimal_digits.h"
#include "textio/fixed_field_text.h"
#include "textio/powers_of_ten.h"
#include "textio/wide_multiply.h"

namespace textio {
namespace {

constexpr std::int32_t LARGEST_FAST_FRACTION_DIGITS = 27;  // 5^27 still fits 64 bits
constexpr std::uint64_t FAST_SCALED_LIMIT = 1000000000000000U;
constexpr std::uint64_t ONE_HALF = std::uint64_t{1} << 63;

constexpr auto POWERS_OF_FIVE = [] {
  struct {
    std::uint64_t values[LARGEST_FAST_FRACTION_DIGITS + 1];
  } table{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : table.values) {
    entry = power;
    power *= 5;
  }
  return table;
}();

void fillField(char* field, std::int32_t width, char filler) {
  std::memset(field, filler, static_cast<std::size_t>(width));
}

// The field of the rounded scaled value N (below 10^16): its digits with the
// point before the last d of them, no digit before the point below 1 except
// a lone "0" when d is 0, and no minus sign when N is 0.
void writeScaledField(std::uint64_t scaled, bool negative, std::int32_t width, std::int32_t fractionDigits,
                      char* field) {
  char text[48];
  char* const end = text + sizeof text;
  std::uint64_t remaining = scaled;
  char* start = writeDigitsBackward(end, remaining, fractionDigits);
  *--start = '.';
  if (remaining != 0) {
    start = writeAllDigitsBackward(start, remaining);
  } else if (fractionDigits == 0 && scaled == 0) {
    *--start = '0';
  }
  if (negative && scaled != 0) *--start = '-';
  const std::int32_t length = static_cast<std::int32_t>(end - start);
  if (length > width) {
    fillField(field, width, '*');
    return;
  }
  fillField(field, width - length, ' ');
  std::memcpy(field + (width - length), start, static_cast<std::size_t>(length));
}

// Writes the field when the fixed-point value decides it; false otherwise.
bool writeFastFixedField(std::uint64_t bits, std::int32_t width, std::int32_t fractionDigits, char* field) {
  const bool negative = (bits >> 63) != 0;
  const std::int32_t biasedExponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFU);
  std::uint64_t significand = bits & 0x000FFFFFFFFFFFFFU;
  std::int32_t binaryScale = -1074;
  if (biasedExponent != 0) {
    significand |= std::uint64_t{1} << 52;
    binaryScale = biasedExponent - 1075;
  }
  // X = significand * 5^d * 2^-shift.
  const std::int32_t shift = -(binaryScale + fractionDigits);
  if (shift >= 128) {  // X below 2^-11 (zero included): the field shows zero
    writeScaledField(0, negative, width, fractionDigits, field);
    return true;
  }
  if (shift <= 0) return false;
  const Uint128 product = multiply64(significand, POWERS_OF_FIVE.values[fractionDigits]);
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;  // the top 64 bits of X's fraction
  if (shift < 64) {
    if ((product.high >> shift) != 0) return false;
    integer = (product.low >> shift) | (product.high << (64 - shift));
    fraction = product.low << (64 - shift);
  } else if (shift == 64) {
    integer = product.high;
    fraction = product.low;
  } else {
    integer = product.high >> (shift - 64);
    fraction = (product.high << (128 - shift)) | (product.low >> (shift - 64));
  }
  if (integer >= FAST_SCALED_LIMIT) return false;
  // The 17-digit form lies within (integer + 1) * 2^-54 of X; one more unit
  // covers the fraction bits cut off.
  const std::uint64_t window = ((integer + 1) << 10) + 1;
  const std::uint64_t distanceFromHalf = fraction >= ONE_HALF ? fraction - ONE_HALF : ONE_HALF - fraction;
  if (distanceFromHalf <= window) return false;
  writeScaledField(integer + (fraction >> 63), negative, width, fractionDigits, field);
  return true;
}

}  // namespace

void formatIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits, char* field) {
  if (width <= 0) return;
  char digits[10];
  char* const end = digits + sizeof digits;
  const std::uint32_t magnitude =
      value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const char* const start = writeAllDigitsBackward(end, magnitude);
  const std::int32_t digitCount = static_cast<std::int32_t>(end - start);
  const std::int32_t zeros = std::max(minimumDigits - digitCount, 0);
  const std::int64_t length = std::int64_t{value < 0 ? 1 : 0} + zeros + digitCount;
  if (length > width) {
    fillField(field, width, '*');
    return;
  }
  char* out = field;
  fillField(out, width - static_cast<std::int32_t>(length), ' ');
  out += width - length;
  if (value < 0) *out++ = '-';
  fillField(out, zeros, '0');
  std::memcpy(out + zeros, start, static_cast<std::size_t>(digitCount));
}

void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool finite = ((bits >> 52) & 0x7FFU) != 0x7FFU;
  if (finite) {
    // Every text holds the point and d digits after it.
    if (fractionDigits >= width) {
      fillField(field, width, '*');
      return;
    }
    if (fractionDigits <= LARGEST_FAST_FRACTION_DIGITS && writeFastFixedField(bits, width, fractionDigits, field)) {
      return;
    }
    // At least floor(log10 |value|) + 1 digits come before the point.
    const std::int32_t binaryExponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFU) - 1023;
    if (binaryExponent >= 0) {
      const std::int64_t shortest =
          std::int64_t{(bits >> 63) != 0 ? 1 : 0} + floorLog10OfPowerOfTwo(binaryExponent) + 1 + 1 + fractionDigits;
      if (shortest > width) {
        fillField(field, width, '*');
        return;
      }
    }
  }
  writeFixedField(toDecimalString(value), width, fractionDigits, field);
}

}  // namespace textio
