// A value that is not finite shows as "-".
#include "lagfit/output/report_numbers.h"

#include <charconv>
#include <cmath>

namespace lagfit {

std::string fixedDecimals(double value, int decimals) {
  if (!std::isfinite(value)) return "-";
  // The largest finite double has 309 digits before the point, so with sign and point 89
  // characters remain for decimals.
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return {text, result.ptr};
}

std::string rightAligned(const std::string& text, std::size_t width) {
  // Text already as wide as the column comes back uncut, and the unsigned subtraction cannot wrap.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace lagfit
