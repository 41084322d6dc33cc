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
// F7.4, the field of every probability in the table, has a path of its own:
// below 100, X = significand * 625 * 2^-shift fits one 64-bit word, and the
// seven characters are a two-character head (blanks, sign, whole digits), the
// point and two digit pairs.
#include "textio/editing/field_editing.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "textio/arithmetic/double_bits.h"
#include "textio/arithmetic/powers_of_ten.h"
#include "textio/arithmetic/wide_multiply.h"
#include "textio/editing/decimal_digits.h"
#include "textio/editing/internal/field_fill.h"
#include "textio/editing/internal/fixed_field_text.h"
#include "textio/editing/internal/scaled_field_text.h"
#include "textio/editing/probability_fields.h"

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

// The two characters before the point of F7.4 for each whole part N / 10^4:
// 0 to 99 for positive values, then 0 to 9 for negative ones ("  ", " 7",
// "42", " -", "-7").
constexpr auto PROBABILITY_HEADS = [] {
  struct {
    char pairs[110][2];
  } table{};
  for (int whole = 0; whole < 100; ++whole) {
    table.pairs[whole][0] = whole < 10 ? ' ' : static_cast<char>('0' + whole / 10);
    table.pairs[whole][1] = whole == 0 ? ' ' : static_cast<char>('0' + whole % 10);
  }
  for (int whole = 0; whole < 10; ++whole) {
    table.pairs[100 + whole][0] = whole == 0 ? ' ' : '-';
    table.pairs[100 + whole][1] = whole == 0 ? '-' : static_cast<char>('0' + whole);
  }
  return table;
}();

// F7.4 of a finite value when the fixed-point value decides it; false for
// magnitudes of 100 and more and for fractions too close to one half.
bool writeProbabilityField(std::uint64_t bits, char* field) {
  const std::uint64_t magnitude = bits & ~SIGN_BIT;
  if (magnitude < SMALLEST_SHOWN_PROBABILITY) {  // zero of either sign included
    std::memcpy(field, "  .0000", PROBABILITY_FIELD_WIDTH);
    return true;
  }
  if (magnitude >= LARGEST_PROBABILITY_BOUND) return false;
  // |value| * 10^4 = significand * 625 * 2^-shift, with shift from 42 to 63
  // and the product below 2^63.
  const std::uint64_t significand = (magnitude & FRACTION_MASK) | HIDDEN_BIT;
  const auto shift = static_cast<std::uint32_t>(UNIT_EXPONENT_BIAS - PROBABILITY_FRACTION_DIGITS -
                                                static_cast<std::int32_t>(magnitude >> FRACTION_BITS));
  const std::uint64_t product = significand * 625;
  std::uint64_t scaled = product >> shift;
  const std::uint64_t fraction = product << (64 - shift);
  // As in the general fast path: the 17-digit form lies within
  // (scaled + 1) * 2^-54 of X.
  const std::uint64_t window = ((scaled + 1) << 10) + 1;
  const std::uint64_t distanceFromHalf = fraction >= ONE_HALF ? fraction - ONE_HALF : ONE_HALF - fraction;
  if (distanceFromHalf <= window) return false;
  // Below 10^6 + 1 now: the digits come from 32-bit arithmetic.
  const auto shown = static_cast<std::uint32_t>(scaled + (fraction >> 63));
  const std::uint32_t whole = shown / 10000;
  const std::uint32_t fractionDigits = shown - whole * 10000;
  const bool negative = (bits & SIGN_BIT) != 0 && shown != 0;
  if (whole >= (negative ? 10U : 100U)) {
    std::memcpy(field, "*******", PROBABILITY_FIELD_WIDTH);
    return true;
  }
  std::memcpy(field, PROBABILITY_HEADS.pairs[whole + (negative ? 100 : 0)], 2);
  field[2] = '.';
  std::memcpy(field + 3, DIGIT_PAIRS + 2 * (fractionDigits / 100), 2);
  std::memcpy(field + 5, DIGIT_PAIRS + 2 * (fractionDigits % 100), 2);
  return true;
}

// Writes the field when the fixed-point value decides it; false otherwise.
// Needs d at most LARGEST_FAST_FRACTION_DIGITS and below w.
bool writeFastFixedField(std::uint64_t bits, std::int32_t width, std::int32_t fractionDigits, char* field) {
  const bool negative = (bits & SIGN_BIT) != 0;
  const auto [significand, binaryScale] = binaryMagnitudeOf(bits);
  // X = significand * 5^d * 2^-shift.
  const std::int32_t shift = -(binaryScale + fractionDigits);
  if (shift >= 128) {  // X below 2^-11 (zero included): the field shows zero
    writeScaledField(0, negative, width, fractionDigits, field);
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
  writeScaledField(integer + (fraction >> 63), negative, width, fractionDigits, field);
  return true;
}

// A finite value too large for the fixed point, or too close to a half.
void writeOtherFixedField(std::uint64_t bits, std::int32_t width, std::int32_t fractionDigits, char* field) {
  // At least floor(log10 |value|) + 1 digits come before the point.
  const std::int32_t binaryExponent = biasedExponentOf(bits) - EXPONENT_BIAS;
  if (binaryExponent >= 0) {
    const std::int64_t shortest =
        std::int64_t{(bits & SIGN_BIT) != 0 ? 1 : 0} + floorLog10OfPowerOfTwo(binaryExponent) + 1 + 1 + fractionDigits;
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

namespace {

// F7.4 fields the one-word path does not decide, and every other fixed
// field: kept out of line, so that the path of the probabilities stays short.
[[gnu::noinline]] void writeUndecidedProbabilityField(std::uint64_t bits, char* field) {
  if (biasedExponentOf(bits) == EXPONENT_OF_INFINITY) {
    decimalFixedField(std::bit_cast<double>(bits), PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS, field);
    return;
  }
  writeOtherFixedField(bits, PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS, field);
}

[[gnu::noinline]] void writeGeneralFixedField(std::uint64_t bits, std::int32_t width, std::int32_t fractionDigits,
                                              char* field) {
  if (biasedExponentOf(bits) == EXPONENT_OF_INFINITY) {
    decimalFixedField(std::bit_cast<double>(bits), width, fractionDigits, field);
    return;
  }
  if (fractionDigits >= width) {  // every text holds the point and d digits after it
    fill(field, ASTERISKS, width);
    return;
  }
  if (fractionDigits > LARGEST_FAST_FRACTION_DIGITS || !writeFastFixedField(bits, width, fractionDigits, field)) {
    writeOtherFixedField(bits, width, fractionDigits, field);
  }
}

}  // namespace

void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (width == PROBABILITY_FIELD_WIDTH && fractionDigits == PROBABILITY_FRACTION_DIGITS) {
    if (!writeProbabilityField(bits, field)) writeUndecidedProbabilityField(bits, field);
    return;
  }
  writeGeneralFixedField(bits, width, fractionDigits, field);
}

}  // namespace textio
