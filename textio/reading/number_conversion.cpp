// The integer and real conversions of value texts. A real goes through the
// syntax pass once; small significands with small powers of ten are then
// converted by one exact double operation, most others by the Eisel-Lemire
// product, and the rest (near-halfway cases, long texts, subnormals,
// overflow) by exact integer arithmetic.
#include "textio/reading/number_conversion.h"

#include <bit>
#include <cstring>

#include "textio/arithmetic/double_bits.h"
#include "textio/arithmetic/powers_of_ten.h"
#include "textio/reading/internal/decimal_text.h"
#include "textio/reading/internal/decimal_to_double_exact.h"
#include "textio/reading/internal/eisel_lemire.h"

namespace textio {

namespace {

constexpr std::uint64_t LARGEST_DECIMAL = 2147483647;
constexpr std::uint64_t LARGEST_PATTERN = 4294967295;
constexpr unsigned char CTRL_Z = 26;

// Doubles hold every integer up to 2^53 and the powers of ten up to 10^22
// exactly, so one multiplication or division rounds their product correctly.
constexpr std::uint64_t LARGEST_EXACT_INTEGER = std::uint64_t{1} << 53;
constexpr std::int64_t LARGEST_EXACT_POWER = 22;
constexpr double EXACT_POWERS_OF_TEN[LARGEST_EXACT_POWER + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

IntegerConversion ok(std::uint64_t magnitude, bool negative) {
  const auto pattern = static_cast<std::uint32_t>(magnitude);
  return {static_cast<std::int32_t>(negative ? 0U - pattern : pattern), IntegerStatus::OK};
}

IntegerConversion failed(IntegerStatus status) { return {0, status}; }

int digitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 36;
}

IntegerConversion convertInBase(const char* text, std::size_t length, std::size_t start, std::uint64_t base,
                                bool negative) {
  const std::uint64_t limit = base == 10 ? LARGEST_DECIMAL : LARGEST_PATTERN;
  std::uint64_t value = 0;
  for (std::size_t i = start; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    if (c == '#') return failed(IntegerStatus::SECOND_HASH);
    const auto digit = static_cast<std::uint64_t>(digitValue(c));
    if (digit >= base) return failed(IntegerStatus::INVALID_CHARACTER);
    value = value * base + digit;
    if (value > limit) return failed(IntegerStatus::OVERFLOW);
  }
  return ok(value, negative);
}

// The bits of the double nearest to the significant digits times ten to the
// power, when a fast way decides them.
bool convertFast(const DecimalText& decimal, std::uint64_t& bits) {
  if (decimal.digitCount > LEADING_DIGITS_CAPACITY) {
    // The value lies strictly between w * 10^p and (w + 1) * 10^p for the
    // leading digits w; when both ends round alike, so does the value.
    const std::int64_t power = decimal.power + static_cast<std::int64_t>(decimal.digitCount - LEADING_DIGITS_CAPACITY);
    if (power < SMALLEST_TABLE_POWER || power > LARGEST_TABLE_POWER) return false;
    std::uint64_t above = 0;
    return eiselLemire(decimal.leadingDigits, static_cast<std::int32_t>(power), bits) &&
           eiselLemire(decimal.leadingDigits + 1, static_cast<std::int32_t>(power), above) && above == bits;
  }
  const std::int64_t power = decimal.power;
  if (decimal.leadingDigits <= LARGEST_EXACT_INTEGER && power >= -LARGEST_EXACT_POWER && power <= LARGEST_EXACT_POWER) {
    const auto significand = static_cast<double>(decimal.leadingDigits);
    const double value =
        power < 0 ? significand / EXACT_POWERS_OF_TEN[-power] : significand * EXACT_POWERS_OF_TEN[power];
    bits = std::bit_cast<std::uint64_t>(value);
    return true;
  }
  if (power < SMALLEST_TABLE_POWER || power > LARGEST_TABLE_POWER) return false;
  return eiselLemire(decimal.leadingDigits, static_cast<std::int32_t>(power), bits);
}

}  // namespace

IntegerConversion convertInteger(const char* text, std::size_t length) {
  static constexpr char SMALLEST[] = "-2147483648";
  if (length == sizeof SMALLEST - 1 && std::memcmp(text, SMALLEST, length) == 0) {
    return {-2147483647 - 1, IntegerStatus::OK};
  }
  std::size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t value = 0;
  for (; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0 || c == CTRL_Z) break;
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > LARGEST_DECIMAL) return failed(IntegerStatus::OVERFLOW);
    } else if (c == '#') {
      const std::uint64_t base = value == 0 ? 16 : value;
      if (base < 2 || base > 36) return failed(IntegerStatus::BAD_BASE);
      return convertInBase(text, length, i + 1, base, negative);
    } else {
      return failed(IntegerStatus::INVALID_CHARACTER);
    }
  }
  return ok(value, negative);
}

RealConversion convertReal(const char* text, std::size_t length) {
  const DecimalText decimal = scanDecimalText(text, length);
  std::uint64_t bits = 0;
  if (decimal.digitCount != 0 && convertFast(decimal, bits)) {
    RealConversion result;
    result.flags.notAllUsed = decimal.notAllUsed;
    result.value = std::bit_cast<double>(decimal.negative ? bits | SIGN_BIT : bits);
    return result;
  }
  return convertDecimalExactly(decimal);
}

}  // namespace textio
