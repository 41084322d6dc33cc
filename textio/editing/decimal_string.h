// The decimal form of a double that the fixed fields are built from: its
// magnitude rounded to at most 17 significant digits, halves up, with the
// decimal exponent and the sign, or the special text of an infinity or NaN.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

inline constexpr std::int32_t DECIMAL_DIGITS = 17;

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

}  // namespace textio
