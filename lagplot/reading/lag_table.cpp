// Text of a table value as the views show it: a plain decimal with a digit
// before the point, unlike the table's own fields, which leave it out.
#include "lagplot/reading/lag_table.h"

#include <charconv>
#include <cstdlib>

namespace lagplot {

void appendValueText(std::string& out, std::int32_t units) {
  if (units == MISSING_VALUE) {
    out += "*******";
    return;
  }
  if (units < 0) out += '-';
  const auto magnitude = static_cast<std::uint32_t>(std::abs(units));
  char digits[16];
  const auto whole = std::to_chars(digits, digits + sizeof digits, magnitude / UNITS_PER_ONE);
  out.append(digits, whole.ptr);
  out += '.';
  const auto fraction = magnitude % UNITS_PER_ONE;
  out += static_cast<char>('0' + fraction / 1000);
  out += static_cast<char>('0' + fraction / 100 % 10);
  out += static_cast<char>('0' + fraction / 10 % 10);
  out += static_cast<char>('0' + fraction % 10);
}

std::string valueText(std::int32_t units) {
  std::string text;
  appendValueText(text, units);
  return text;
}

}  // namespace lagplot
