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
//
// F7.4, the field of every probability in the table, has its own copy of
// the fast path with the width and digits built in.
#include "textio/field_editing.h"

#include <algorithm>
#include <bit>

#include "textio/decimal_digits.h"
#include "textio/field_fill.h"
#include "textio/fixed_field_text.h"
#include "textio/powers_of_ten.h"
#include "textio/scaled_field_text.h"
#include "textio/wide_multiply.h"

namespace textio {
namespace {

constexpr std::int32_t LARGEST_FAST_FRACTION_DIGITS = 27;     // 5^27 still fits 64 bits
constexpr std::int32_t LARGEST_ONE_WORD_FRACTION_DIGITS = 4;  // significand * 5^4 fits 64 bits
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

// The width and fraction digits of a field, given when the program runs or
// built in.
struct RunTimeShape {
  std::int32_t width;
  std::int32_t fractionDigits;
};

template <std::int32_t WIDTH, std::int32_t FRACTION_DIGITS>
struct BuiltInShape {
  static constexpr std::int32_t width = WIDTH;
  static constexpr std::int32_t fractionDigits = FRACTION_DIGITS;
};

using ProbabilityShape = BuiltInShape<7, 4>;

// Writes the field when the fixed-point value decides it; false otherwise.
// Needs d at most LARGEST_FAST_FRACTION_DIGITS and below w.
template <typename Shape>
bool writeFastFixedField(std::uint64_t bits, const Shape& shape, char* field) {
  const std::int32_t fractionDigits = shape.fractionDigits;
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
    writeScaledField(0, negative, shape.width, fractionDigits, field);
    return true;
  }
  if (shift <= 0) return false;
  std::uint64_t integer = 0;
  std::uint64_t fraction = 0;  // the top 64 bits of X's fraction
  if (fractionDigits <= LARGEST_ONE_WORD_FRACTION_DIGITS) {
    // Both shifts are worked out and one is chosen, which spares a branch
    // that values of mixed magnitudes would often mispredict.
    const std::uint64_t product = significand * POWERS_OF_FIVE.values[fractionDigits];
    const bool wholeDigits = shift < 64;
    integer = wholeDigits ? product >> (shift & 63) : 0;
    fraction = wholeDigits ? product << ((64 - shift) & 63) : product >> ((shift - 64) & 63);
  } else {
    const Uint128 product = multiply64(significand, POWERS_OF_FIVE.values[fractionDigits]);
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
  }
  if (integer >= FAST_SCALED_LIMIT) return false;
  // The 17-digit form lies within (integer + 1) * 2^-54 of X; one more unit
  // covers the fraction bits cut off.
  const std::uint64_t window = ((integer + 1) << 10) + 1;
  const std::uint64_t distanceFromHalf = fraction >= ONE_HALF ? fraction - ONE_HALF : ONE_HALF - fraction;
  if (distanceFromHalf <= window) return false;
  writeScaledField(integer + (fraction >> 63), negative, shape.width, fractionDigits, field);
  return true;
}

// A finite value too large for the fixed point, or too close to a half.
void writeOtherFixedField(std::uint64_t bits, std::int32_t width, std::int32_t fractionDigits, char* field) {
  // At least floor(log10 |value|) + 1 digits come before the point.
  const std::int32_t binaryExponent = static_cast<std::int32_t>((bits >> 52) & 0x7FFU) - 1023;
  if (binaryExponent >= 0) {
    const std::int64_t shortest =
        std::int64_t{(bits >> 63) != 0 ? 1 : 0} + floorLog10OfPowerOfTwo(binaryExponent) + 1 + 1 + fractionDigits;
    if (shortest > width) {
      fill(field, ASTERISKS, width);
      return;
    }
  }
  decimalFixedField(std::bit_cast<double>(bits), width, fractionDigits, field);
}

}  // namespace

void formatIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits, char* field) {
  if (width <= 0) return;
  const std::uint32_t magnitude =
      value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const std::int32_t digitCount = decimalDigitCount(magnitude);
  const std::int32_t zeros = std::max(minimumDigits - digitCount, 0);
  const std::int64_t length = std::int64_t{value < 0 ? 1 : 0} + zeros + digitCount;
  if (length > width) {
    fill(field, ASTERISKS, width);
    return;
  }
  char* start = writeAllDigitsBackward(field + width, magnitude) - zeros;
  fill(start, ZEROS, zeros);
  if (value < 0) *--start = '-';
  fill(field, BLANKS, static_cast<std::int32_t>(start - field));
}

void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (((bits >> 52) & 0x7FFU) == 0x7FFU) {
    decimalFixedField(value, width, fractionDigits, field);
    return;
  }
  if (width == ProbabilityShape::width && fractionDigits == ProbabilityShape::fractionDigits) {
    if (!writeFastFixedField(bits, ProbabilityShape{}, field)) writeOtherFixedField(bits, width, fractionDigits, field);
    return;
  }
  if (fractionDigits >= width) {  // every text holds the point and d digits after it
    fill(field, ASTERISKS, width);
    return;
  }
  if (fractionDigits > LARGEST_FAST_FRACTION_DIGITS ||
      !writeFastFixedField(bits, RunTimeShape{width, fractionDigits}, field)) {
    writeOtherFixedField(bits, width, fractionDigits, field);
  }
}

}  // namespace textio
