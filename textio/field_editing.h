// The characters of one output field: Iw.m for integers and Fw.d for reals,
// through the 17-digit decimal form of a double. Pure functions: no state, no
// error, no allocation. A value that does not fit is shown as asterisks.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

inline constexpr std::int32_t DECIMAL_DIGITS = 17;
inline constexpr std::int32_t MAX_SIGNIFICANT_DIGITS = 16;

// A double as at most 17 significant decimal digits: the magnitude is
// 0.d1d2d3... times ten to the exponent. Zero is the digit "0" with exponent
// 0; an infinity or NaN carries its special text ("1#INF", "1#IND",
// "1#QNAN", "1#SNAN") as its digits.
struct DecimalString {
  bool negative = false;
  std::int32_t exponent = 0;
  char digits[DECIMAL_DIGITS + 1] = {};
  std::int32_t digitCount = 0;
  bool finite = true;

  std::string_view text() const { return {digits, static_cast<std::size_t>(digitCount)}; }
};

DecimalString toDecimalString(double value);

// Writes exactly width characters to field.
void formatIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits, char* field);

// Writes exactly width characters to field.
void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

}  // namespace textio
