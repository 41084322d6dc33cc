// Formatting through std::to_chars, which is independent of the locale.
#include "lagcheck/warnings/message_numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace lagcheck {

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
  const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(distance))));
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
