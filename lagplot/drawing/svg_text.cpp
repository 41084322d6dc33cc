// Number and text pieces of the SVG output.
#include "lagplot/drawing/svg_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "textio/editing/decimal_digits.h"

namespace lagplot {

// Turns numbers and text into SVG characters and picks the tick positions of an axis. A double is
// first rounded to a scaled integer, and from there appendNumber, appendScaled and writeScaled
// share one path that ends in a writer compiled for each count of decimals. The tick functions
// work on integers throughout: tickStep chooses a step, and ticksBetween walks its multiples from
// the first one that roundUpTo finds.
void appendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

std::int64_t powerOfTen(int decimals) {
  std::int64_t power = 1;
  // 10^18 is the largest power that fits in 64 signed bits; one more round would overflow.
  for (int i = 0; i < decimals; ++i) power *= 10;
  return power;
}

namespace {

// Whole numbers have at least one digit.
std::int32_t digitCount(std::uint64_t value) { return std::max(1, textio::decimalDigitCount(value)); }

// With the decimals known when compiled, the divisions become
// multiplications.
template <int DECIMALS>
char* writeFixed(char* at, std::uint64_t magnitude) {
  constexpr std::uint64_t SCALE = [] {
    std::uint64_t power = 1;
    for (int i = 0; i < DECIMALS; ++i) power *= 10;
    return power;
  }();
  // With four decimals, 12050 splits into 1 and 2050 and comes out as 1.205, while 50 splits into
  // 0 and 50 and comes out as 0.005.
  std::uint64_t whole = magnitude / SCALE;
  std::uint64_t fraction = magnitude % SCALE;
  const std::int32_t wholeDigits = digitCount(whole);
  char* end = at + wholeDigits;
  textio::writeDigitsBackward(end, whole, wholeDigits);
  // Covers zero decimals too, where the remainder is always 0, and guarantees the trimming below a
  // nonzero digit to stop at.
  if (fraction == 0) return end;
  // The fraction's digits, with its leading zeros, then without the
  // trailing ones.
  *end++ = '.';
  end += DECIMALS;
  textio::writeDigitsBackward(end, fraction, DECIMALS);
  while (end[-1] == '0') --end;
  return end;
}

}  // namespace

char* writeScaled(char* at, std::int64_t scaled, int decimals) {
  if (scaled < 0) *at++ = '-';
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart in the signed
  // type.
  const std::uint64_t magnitude =
      scaled < 0 ? 0U - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  switch (decimals) {
    case 0:
      return writeFixed<0>(at, magnitude);
    case 1:
      return writeFixed<1>(at, magnitude);
    case 2:
      return writeFixed<2>(at, magnitude);
    case 3:
      return writeFixed<3>(at, magnitude);
    case 4:
      return writeFixed<4>(at, magnitude);
    case 5:
      return writeFixed<5>(at, magnitude);
    default:
      return writeFixed<6>(at, magnitude);
  }
}

void appendScaled(std::string& out, std::int64_t scaled, int decimals) {
  // The longest result has 21 characters: a sign, 19 digits and a point.
  char text[24];
  out.append(text, writeScaled(text, scaled, decimals));
}

void appendNumber(std::string& out, double value, int decimals) {
  // Rounding comes before the sign is looked at, so -0.00004 at four decimals becomes 0 and prints
  // without a minus.
  appendScaled(out, std::llround(value * static_cast<double>(powerOfTen(decimals))), decimals);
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

std::int64_t tickStep(std::int64_t span, int maxIntervals) {
  for (std::int64_t power = 1;; power *= 10) {
    for (const std::int64_t factor : {1, 2, 5}) {
      // Candidates rise as 1, 2, 5, 10, 20 and so on, so the first that fits is the smallest. A
      // span of 730 in at most 5 intervals passes over 100 (reaches 500) and takes 200 (reaches
      // 1000). maxIntervals must be positive.
      if (span <= factor * power * maxIntervals) return factor * power;
    }
  }
}

std::int64_t roundDownTo(std::int64_t value, std::int64_t step) {
  const std::int64_t multiple = value / step * step;  // towards zero
  // For -7 and step 5 the division gives -5, which lies above the value, so one step is taken off:
  // -10.
  return multiple > value ? multiple - step : multiple;
}

std::int64_t roundUpTo(std::int64_t value, std::int64_t step) {
  const std::int64_t multiple = value / step * step;
  return multiple < value ? multiple + step : multiple;
}

std::vector<std::int64_t> ticksBetween(std::int64_t low, std::int64_t high, std::int64_t step) {
  std::vector<std::int64_t> ticks;
  // From -7 to 12 by 5 gives -5, 0, 5 and 10. The step must be positive, or the loop would not
  // advance.
  for (std::int64_t tick = roundUpTo(low, step); tick <= high; tick += step) ticks.push_back(tick);
  return ticks;
}

}  // namespace lagplot
