// Number conversion (provisional: plain decimal integers and the C library's
// reading of reals, enough for ordinary input).
#include "textio/number_conversion.h"

#include <cstdlib>
#include <cstring>

namespace textio {

// Only an optional sign and decimal digits are accepted, so a blank is an invalid character; a
// text without digits gives 0 with status OK.
IntegerConversion convertInteger(const char* text, std::size_t length) {
  std::size_t i = 0;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return {0, IntegerStatus::INVALID_CHARACTER};
    value = value * 10 + (text[i] - '0');
    // One past the largest int32 passes here so that -2147483648 can be read; stopping at once
    // keeps value far inside 64 bits.
    if (value > 2147483648LL) return {0, IntegerStatus::OVERFLOW};
  }
  if (negative) value = -value;
  // Catches 2147483648 without a minus sign.
  if (value > 2147483647LL) return {0, IntegerStatus::OVERFLOW};
  return {static_cast<std::int32_t>(value), IntegerStatus::OK};
}

RealConversion convertReal(const char* text, std::size_t length) {
  char copy[300];
  const std::size_t n = length < sizeof copy - 1 ? length : sizeof copy - 1;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  char* end = nullptr;
  RealConversion result;
  result.value = std::strtod(copy, &end);
  // Measured against the full length, so a text beyond 299 characters always sets the flag.
  result.flags.notAllUsed = static_cast<std::size_t>(end - copy) != length;
  return result;
}

}  // namespace textio
