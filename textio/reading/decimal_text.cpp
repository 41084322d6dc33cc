// The syntax pass of the real conversion (see decimal_text.h). Leading zeros
// and trailing zeros of the significand are not significant digits; the
// position of the point only moves the power of ten.
#include "textio/reading/internal/decimal_text.h"

#include "textio/arithmetic/powers_of_ten.h"

namespace textio {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
bool isLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

DecimalText scanDecimalText(const char* text, std::size_t length) {
  DecimalText decimal;
  std::size_t i = 0;
  while (i < length && isLeadingBlank(text[i])) ++i;
  if (i < length && isSign(text[i])) decimal.negative = text[i++] == '-';

  // The digits are gathered in locals: stores into the result could alias
  // the text for the compiler and make it reload every byte.
  const std::size_t start = i;
  std::uint64_t leading = 0;
  std::uint64_t counted = 0;  // digits from the first significant one on, trailing zeros included
  const auto takeDigits = [&] {
    for (; i < length && isDigit(text[i]); ++i, ++counted) {
      if (counted < LEADING_DIGITS_CAPACITY) leading = leading * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
  };
  while (i < length && text[i] == '0') ++i;
  std::size_t first = i;
  takeDigits();
  auto pointPosition = static_cast<std::int64_t>(counted);  // where the point lies, from the first significant digit
  std::size_t point = length;                               // where the point is in the text, if any
  if (i < length && text[i] == '.') {
    point = i++;
    if (counted == 0) {
      while (i < length && text[i] == '0') ++i;
      pointPosition = -static_cast<std::int64_t>(i - point - 1);
      first = i;
    }
    takeDigits();
  }
  const std::size_t significandEnd = i;
  if (significandEnd - start == (point < length ? 1U : 0U)) {
    // A sign or a point alone is no number: nothing of the text is used.
    decimal.negative = false;
    decimal.notAllUsed = length > 0;
    return decimal;
  }
  decimal.hasDigits = true;

  std::size_t used = significandEnd;
  std::int64_t exponent = 0;
  if (i < length && (isExponentLetter(text[i]) || isSign(text[i]))) {
    std::size_t j = i;
    bool exponentNegative = false;
    if (isExponentLetter(text[j])) ++j;
    if (j < length && isSign(text[j])) exponentNegative = text[j++] == '-';
    if (j < length && isDigit(text[j])) {
      for (; j < length && isDigit(text[j]); ++j) {
        if (exponent <= EXPONENT_LIMIT) exponent = exponent * 10 + (text[j] - '0');
      }
      if (exponent > EXPONENT_LIMIT) exponent = EXPONENT_LIMIT + 1;
      if (exponentNegative) exponent = -exponent;
      used = j;
    }
  }
  decimal.notAllUsed = used < length;
  if (counted == 0) return decimal;  // every digit is zero

  // The last significant digit: trailing zeros (and a point among them) are not.
  std::size_t last = significandEnd - 1;
  while (text[last] == '0' || text[last] == '.') --last;
  const std::uint64_t digitCount = last - first + 1 - (point > first && point < last ? 1 : 0);
  decimal.firstDigit = text + first;
  decimal.lastDigit = text + last;
  decimal.digitCount = digitCount;
  const std::uint64_t taken = counted < LEADING_DIGITS_CAPACITY ? counted : LEADING_DIGITS_CAPACITY;
  if (digitCount < taken) leading /= POWERS_OF_TEN_64.values[static_cast<std::size_t>(taken - digitCount)];
  decimal.leadingDigits = leading;
  decimal.power = exponent + pointPosition - static_cast<std::int64_t>(digitCount);
  return decimal;
}

}  // namespace textio
