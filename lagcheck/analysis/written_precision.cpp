// The texts are those the reader cut, with the exponent letters and the
// bare signed exponent that it accepts.
#include "lagcheck/analysis/written_precision.h"

#include <algorithm>
#include <cstddef>

#include "lagcheck/analysis/stochasticity.h"

namespace lagcheck {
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
// double held exactly, and far below DEFAULT_TOLERANCE any row's would be.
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

std::vector<double> tolerancesFromPrecision(const FileReading& reading) {
  const std::size_t rows = reading.matrix.order == 0 ? 0 : reading.rowsRead();
  std::vector<double> tolerances(rows, DEFAULT_TOLERANCE);
  for (std::size_t row = 0; row < rows; ++row) {
    std::optional<int> most;
    for (const ItemSeen& item : reading.row(row).items) {
      const std::optional<int> decimals = writtenDecimals(item.text);
      if (decimals && (!most || *decimals > *most)) most = decimals;
    }
    if (!most) continue;
    // N × 5 / 10^(d+1): both exact, so the tolerance is the double nearest
    // to its decimal value, and shows as such.
    const double tolerance = static_cast<double>(reading.matrix.order * 5) / powerOfTen(*most + 1);
    tolerances[row] = std::max(DEFAULT_TOLERANCE, tolerance);
  }
  return tolerances;
}

}  // namespace lagcheck
