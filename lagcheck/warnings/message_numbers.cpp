// Formatting through std::to_chars, which is independent of the locale and
// gives a double's exact decimal digits to any precision: a double's
// expansion ends within 767 significant digits, so a precision past that
// rounds nothing.
#include "lagcheck/warnings/message_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "lagcheck/warnings/message_numbers_testing.h"

namespace lagcheck {
namespace {

// Digits after the first, in scientific notation, that hold every digit of
// any double.
constexpr int EVERY_DIGIT = 770;

// The exact decimal digits of a finite magnitude other than 0, from its
// first, and the exponent of the first.
struct ExactDecimal {
  std::string digits;
  int exponent = 0;
};

ExactDecimal exactDecimal(double magnitude) {
  std::array<char, EVERY_DIGIT + 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(magnitude),
                                    std::chars_format::scientific, EVERY_DIGIT);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t mark = text.find('e');
  ExactDecimal decimal;
  decimal.digits = std::string(1, text.front()) + std::string(text.substr(2, mark - 2));
  std::string_view exponent = text.substr(mark + 1);
  if (exponent.starts_with('+')) exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), decimal.exponent);
  return decimal;
}

}  // namespace

int decimalExponent(double value) { return exactDecimal(value).exponent; }

std::string roundedUpText(double value, int digits) {
  ExactDecimal decimal = exactDecimal(value);
  const auto kept = static_cast<std::size_t>(digits);
  std::string leading = decimal.digits.substr(0, kept);
  if (decimal.digits.find_first_not_of('0', kept) != std::string::npos) {
    // One more in the last digit kept, carried through the nines.
    std::size_t at = leading.size();
    while (at > 0 && leading[at - 1] == '9') leading[--at] = '0';
    if (at == 0) {
      leading.insert(0, 1, '1');
      leading.pop_back();
      ++decimal.exponent;
    } else {
      ++leading[at - 1];
    }
  }
  const std::string text = leading + "e" + std::to_string(decimal.exponent - digits + 1);
  double rounded = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return significantText(rounded, digits);
}

std::string shortestText(double value) {
  // Fixed notation where it stays readable, 1e-06 and 1e+20 style beyond.
  const double magnitude = std::fabs(value);
  const bool fixed = magnitude == 0.0 || (magnitude >= 1e-5 && magnitude < 1e16);
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    fixed ? std::chars_format::fixed : std::chars_format::scientific);
  return std::string(buffer.data(), result.ptr);
}

std::string significantText(double value, int digits) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, digits);
  return std::string(buffer.data(), result.ptr);
}

std::string sumText(double sum) {
  const double distance = std::fabs(sum - 1.0);
  // Far from 1, or not a number: the digits are all signal.
  if (!(distance > 0.0) || !(std::fabs(sum) < 1e15)) return shortestText(sum);
  const int decimals = std::max(0, 1 - decimalExponent(distance));
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), sum, std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ptr);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  // Within a few units of the last place, all digits are the distance.
  std::string shortest = shortestText(sum);
  return shortest.size() < text.size() ? shortest : text;
}

std::string stateListText(const std::vector<std::size_t>& ascendingStates) {
  std::string text;
  for (std::size_t at = 0; at < ascendingStates.size();) {
    std::size_t runEnd = at;
    while (runEnd + 1 < ascendingStates.size() && ascendingStates[runEnd + 1] == ascendingStates[runEnd] + 1) ++runEnd;
    if (!text.empty()) text += ' ';
    text += std::to_string(ascendingStates[at] + 1);
    if (runEnd > at) text += '-' + std::to_string(ascendingStates[runEnd] + 1);
    at = runEnd + 1;
  }
  return text;
}

}  // namespace lagcheck
