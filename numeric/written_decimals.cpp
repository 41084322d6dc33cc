// The texts are those lagtable's reader cuts, with the exponent letters and
// the bare signed exponent that it accepts. N × 5 and 10^(d+1) are both
// exact, so the tolerance is the double nearest to its decimal value, and
// shows as such.
#include "numeric/written_decimals.h"

#include <algorithm>

namespace numeric {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits at the front of the text, taken off it.
std::size_t takeDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

// The most decimals a tolerance is formed for: 10^(MOST_DECIMALS + 1) is a
// double held exactly, and far below LEAST_SUM_TOLERANCE any sum's would be.
constexpr int MOST_DECIMALS = 20;

double powerOfTen(int exponent) {
  double power = 1.0;
  for (int at = 0; at < exponent; ++at) power *= 10.0;
  return power;
}

}  // namespace

std::optional<int> writtenDecimals(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  const std::size_t whole = takeDigits(text);
  std::size_t fraction = 0;
  const bool point = !text.empty() && text.front() == '.';
  if (point) {
    text.remove_prefix(1);
    fraction = takeDigits(text);
  }
  if (whole + fraction == 0) return std::nullopt;
  int exponent = 0;
  if (!text.empty()) {
    if (std::string_view("eEdDqQ").find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      negative = text.front() == '-';
      text.remove_prefix(1);
    }
    if (text.empty() || !isDigit(text.front())) return std::nullopt;
    for (; !text.empty() && isDigit(text.front()) && exponent <= MOST_DECIMALS; text.remove_prefix(1)) {
      exponent = exponent * 10 + (text.front() - '0');
    }
    if (!text.empty() && !isDigit(text.front())) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  const int decimals = static_cast<int>(std::min<std::size_t>(fraction, MOST_DECIMALS)) - exponent;
  if (decimals <= 0) return std::nullopt;
  return std::min(decimals, MOST_DECIMALS);
}

double sumTolerance(std::size_t entries, std::optional<int> decimals) {
  if (!decimals) return LEAST_SUM_TOLERANCE;
  return std::max(LEAST_SUM_TOLERANCE, static_cast<double>(entries * 5) / powerOfTen(*decimals + 1));
}

}  // namespace numeric
