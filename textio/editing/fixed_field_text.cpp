// The fixed field Fw.d from a decimal form. Counts are kept in 64 bits, so a
// huge d only makes a long text, which becomes asterisks; nothing is written
// outside the w characters of the field and nothing is allocated.
#include "textio/editing/internal/fixed_field_text.h"

#include <algorithm>
#include <cstring>

#include "textio/editing/decimal_string_exact.h"
#include "textio/editing/field_editing_testing.h"

namespace textio {
namespace {

// The digit string during editing: digits beyond its end read as "0".
struct DigitSource {
  char digits[DECIMAL_DIGITS + 1] = {};
  std::int64_t count = 0;
  std::int64_t next = 0;

  // Only digits taken from the string advance next, so it never passes count; with 3 left and 5
  // wanted, two zeros follow.
  char* take(char* out, std::int64_t wanted) {
    const std::int64_t fromString = std::clamp<std::int64_t>(count - next, 0, wanted);
    std::memcpy(out, digits + next, static_cast<std::size_t>(fromString));
    std::memset(out + fromString, '0', static_cast<std::size_t>(wanted - fromString));
    next += fromString;
    return out + wanted;
  }
};

void fillField(char* field, std::int32_t width, char filler) {
  std::memset(field, filler, static_cast<std::size_t>(width));
}

}  // namespace

void writeFixedField(const DecimalString& decimal, std::int32_t width, std::int32_t fractionDigits, char* field) {
  if (width <= 0) return;
  if (!decimal.finite) {
    // Here digits holds a text, not a number; it is cut to the width or filled up with points, not
    // blanks.
    const std::int32_t shown = std::min(width, decimal.digitCount);
    std::memcpy(field, decimal.digits, static_cast<std::size_t>(shown));
    std::memset(field + shown, '.', static_cast<std::size_t>(width - shown));
    return;
  }

  DigitSource source;
  source.count = decimal.digitCount;
  std::memcpy(source.digits, decimal.digits, static_cast<std::size_t>(decimal.digitCount));
  const bool isZero = decimal.digitCount == 1 && decimal.digits[0] == '0';
  const std::int64_t d = fractionDigits;
  // a counts the digits before the point or, when negative, the zeros just after it; t counts the
  // digits taken from the string. For 12.5 with d = 2, a is 2 and t is 4.
  std::int64_t a = isZero ? 0 : decimal.exponent;
  std::int64_t t = isZero ? d : a + d;
  bool negative = decimal.negative;

  // The value is under a tenth of the last shown place, so the field is d zeros without a sign.
  if (a < -d) {
    a = -d;
    t = 0;
    negative = false;
  } else {
    const std::int64_t n = std::min<std::int64_t>(t, MAX_SIGNIFICANT_DIGITS);
    if (source.count > n) {
      char* digits = source.digits;
      if (digits[n] >= '5') {
        std::int64_t i = n - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          // The n kept digits were all nines, or n is 0, so the carry adds a digit in front: with
          // d = 2, 9.996 turns 999 into 1000 and shows 10.00, and 0.006 shows .01.
          digits[0] = '1';
          std::memset(digits + 1, '0', static_cast<std::size_t>(n));
          ++a;
          ++t;
        }
        source.count = n + (i >= 0 ? 0 : 1);
      } else {
        source.count = n;
        // No digit is left, so the field shows zero and drops the sign.
        if (n == 0) negative = false;
      }
    }
  }

  // Both are 0 only when d is 0 and no digit remains; the text is then "0." instead of a bare
  // point.
  const bool loneZero = a == 0 && t == 0;
  const std::int64_t length =
      (negative ? 1 : 0) + (loneZero ? 1 : 0) + (a > 0 ? a : 0) + 1 + (a < 0 ? -a : 0) + (a > 0 ? t - a : t);
  if (length > width) {
    fillField(field, width, '*');
    return;
  }
  const std::int64_t blanks = width - length;
  std::memset(field, ' ', static_cast<std::size_t>(blanks));
  char* out = field + blanks;
  if (negative) *out++ = '-';
  if (loneZero) *out++ = '0';
  if (a > 0) out = source.take(out, a);
  *out++ = '.';
  if (a < 0) {
    std::memset(out, '0', static_cast<std::size_t>(-a));
    out += -a;
  }
  // Rounding moves a and t together, so t - a stays d and exactly d characters follow the point.
  source.take(out, a > 0 ? t - a : t);
}

void decimalFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  writeFixedField(toDecimalString(value), width, fractionDigits, field);
}

void exactFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  writeFixedField(exactDecimalString(value), width, fractionDigits, field);
}

}  // namespace textio
