// The syntax pass of the real conversion (see decimal_text.h). Leading zeros
// and trailing zeros of the significand are not significant digits; the
// position of the point only moves the power of ten.
#include "textio/decimal_text.h"

#include <array>

namespace textio {

namespace {

constexpr std::array<std::uint64_t, LEADING_DIGITS_CAPACITY> POWERS_OF_TEN = [] {
  std::array<std::uint64_t, LEADING_DIGITS_CAPACITY> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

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

  bool afterPoint = false;
  std::uint64_t digitsSeen = 0;    // digits from the first significant one on
  std::int64_t pointPosition = 0;  // where the point lies, counted from the first significant digit
  std::uint64_t leading = 0;
  for (; i < length; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (afterPoint) break;
      afterPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    decimal.hasDigits = true;
    if (digitsSeen == 0) {
      if (c == '0') {
        if (afterPoint) --pointPosition;
        continue;
      }
      decimal.firstDigit = text + i;
    }
    ++digitsSeen;
    if (!afterPoint) ++pointPosition;
    if (c != '0') {
      decimal.lastDigit = text + i;
      decimal.digitCount = digitsSeen;
    }
    if (digitsSeen <= LEADING_DIGITS_CAPACITY) leading = leading * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (!decimal.hasDigits) {
    // A sign or a point alone is no number: nothing of the text is used.
    decimal.negative = false;
    decimal.notAllUsed = length > 0;
    return decimal;
  }

  std::size_t used = i;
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

  if (decimal.digitCount == 0) return decimal;
  const std::uint64_t taken = digitsSeen < LEADING_DIGITS_CAPACITY ? digitsSeen : LEADING_DIGITS_CAPACITY;
  if (decimal.digitCount < taken) leading /= POWERS_OF_TEN[taken - decimal.digitCount];
  decimal.leadingDigits = leading;
  decimal.power = exponent + pointPosition - static_cast<std::int64_t>(decimal.digitCount);
  return decimal;
}

}  // namespace textio
