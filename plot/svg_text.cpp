// Number and text pieces of the SVG output.
#include "plot/svg_text.h"

#include <charconv>
#include <cmath>

namespace lagplot {

// The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out of
// room.
void appendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Rounds to a whole number of the last decimal, then drops trailing zeros: 0.05 with 4 decimals
// becomes 500, then 5 with 2 places, written as 0.05. The digits buffer limits decimals to 8.
void appendNumber(std::string& out, double value, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const std::int64_t scaled = std::llround(value * static_cast<double>(scale));
  // Tested after rounding, so a tiny negative value that rounds to zero gets no minus sign.
  if (scaled < 0) out += '-';
  const std::uint64_t magnitude =
      scaled < 0 ? 0U - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  const auto unsignedScale = static_cast<std::uint64_t>(scale);
  appendInteger(out, static_cast<std::int64_t>(magnitude / unsignedScale));
  std::uint64_t fraction = magnitude % unsignedScale;
  // Also keeps the loop below from running forever on zero.
  if (fraction == 0) return;
  int places = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --places;
  }
  char digits[8];
  // Filling from the back supplies the zeros that follow the point.
  for (int i = places - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out += '.';
  out.append(digits, static_cast<std::size_t>(places));
}

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// Finds the smallest step of the form 1, 2 or 5 times a power of ten that covers the span: 10000
// in 4 intervals gives 5000, as 2000 reaches only 8000. maxIntervals must be positive.
std::int64_t tickStep(std::int64_t span, int maxIntervals) {
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t factor : {1, 2, 5}) {
      if (span <= factor * power * maxIntervals) return factor * power;
    }
  }
}

std::vector<std::int64_t> ticksBetween(std::int64_t low, std::int64_t high, std::int64_t step) {
  std::vector<std::int64_t> ticks;
  // The first multiple of step at or above low, for low of either sign.
  std::int64_t tick = low / step * step;
  // Division truncates towards zero: with step 5, low 7 gives 5 and moves up to 10, while low -7
  // gives -5 and stays.
  if (tick < low) tick += step;
  for (; tick <= high; tick += step) ticks.push_back(tick);
  return ticks;
}

}  // namespace lagplot
