// std::from_chars reads no sign for an unsigned number, no blank and no
// locale, and stops where the number does; a value is a number only when
// it stops at the text's end.
#include "cli/option_numbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include "cli/errors.h"
#include "cli/option_numbers_testing.h"

namespace cli {

// Turns the text of a command-line value into a number its option accepts, or ends in a
// UsageError. wholeNumberOf and finiteNumberOf only read the text and give nothing on failure.
// wholeNumberOption and numberOption add the range or the caller's test, and pass each refusal to
// refuseOptionValue, which does not return.
void refuseOptionValue(std::string_view option, std::string_view needs, std::string_view text) {
  throw UsageError("option '--" + std::string(option) + "' needs " + std::string(needs) + ", not '" +
                   std::string(text) + "'");
}

std::optional<std::uint64_t> wholeNumberOf(std::string_view text) {
  std::uint64_t value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Each test catches its own case: 12x stops before the end, and 2^64 is reported through error
  // as out of range.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<double> finiteNumberOf(std::string_view text) {
  double value = 0.0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars takes inf and nan as numbers, so they are turned away here.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::uint64_t wholeNumberOption(std::string_view option, std::string_view text, std::uint64_t least, std::uint64_t most,
                                std::string_view mostText) {
  const auto value = wholeNumberOf(text);
  // value is tested before it is read; as refuseOptionValue throws, the return below has a number
  // in range.
  if (!value || *value < least || *value > most) {
    refuseOptionValue(option,
                      "a whole number from " + std::to_string(least) + " to " +
                          (mostText.empty() ? std::to_string(most) : std::string(mostText)),
                      text);
  }
  return *value;
}

double numberOption(std::string_view option, std::string_view text, std::string_view needs, bool (*allowed)(double)) {
  const auto value = finiteNumberOf(text);
  if (!value || !allowed(*value)) refuseOptionValue(option, needs, text);
  return *value;
}

}  // namespace cli
