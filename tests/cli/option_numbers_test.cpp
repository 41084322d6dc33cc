// The numbers of a command line: the whole text and only digits for a whole
// number, finite numbers with a point whatever the locale, and every refusal
// in the one wording that names the option and the text given.
#include "cli/option_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "cli/errors.h"
#include "cli/option_numbers_testing.h"

namespace {

// Checks the reading of numbers in two layers. wholeNumberOf and finiteNumberOf turn a text into a
// value or nullopt and know nothing of options; wholeNumberOption and numberOption add the range
// or condition an option sets and throw a UsageError that quotes the text. refuseOptionValue
// throws the same wording for a value its caller has already turned down.
TEST(OptionNumbers, AWholeNumberIsDigitsAloneBelow2To64) {
  const std::pair<const char*, std::optional<std::uint64_t>> cases[] = {
      {"0", 0},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},
      {"", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(cli::wholeNumberOf(text), value) << "'" << text << "'";
}

TEST(OptionNumbers, ANumberIsFiniteAndHasAPoint) {
  // No sign is taken but the minus, and 1e999, past the largest double, gives no value rather than
  // infinity.
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"0.25", 0.25},       {"1e-6", 1e-6},        {"-3", -3.0},          {"0,5", std::nullopt},
      {"", std::nullopt},   {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
      {"+1", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(cli::finiteNumberOf(text), value) << "'" << text << "'";
}

// Gives the message of the UsageError that read throws, or "accepted", which equals no expected
// message, so a value taken by mistake fails the comparison.
std::string refusal(const auto& read) {
  try {
    read();
  } catch (const cli::UsageError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(OptionNumbers, ValuesOutsideWhatTheOptionNeedsAreRefusedInOneWording) {
  EXPECT_EQ(cli::wholeNumberOption("lags", "1000", 1, 1000), 1000U);
  EXPECT_EQ(refusal([] { return cli::wholeNumberOption("lags", "0", 1, 1000); }),
            "option '--lags' needs a whole number from 1 to 1000, not '0'");
  // "2^48" stands in the message for the upper bound, 281474976710656.
  EXPECT_EQ(refusal([] { return cli::wholeNumberOption("length", "x", 1, std::uint64_t{1} << 48U, "2^48"); }),
            "option '--length' needs a whole number from 1 to 2^48, not 'x'");
  const auto nonNegative = [](double value) { return value >= 0.0; };
  EXPECT_EQ(cli::numberOption("epsilon", "1e-3", "a number of 0 or more", nonNegative), 1e-3);
  EXPECT_EQ(refusal([&] { return cli::numberOption("epsilon", "-1", "a number of 0 or more", nonNegative); }),
            "option '--epsilon' needs a number of 0 or more, not '-1'");
  // Infinity meets nonNegative, so this refusal must come from the check that the number is
  // finite.
  EXPECT_EQ(refusal([&] { return cli::numberOption("epsilon", "inf", "a number of 0 or more", nonNegative); }),
            "option '--epsilon' needs a number of 0 or more, not 'inf'");
  EXPECT_EQ(refusal([] { cli::refuseOptionValue("period", "auto or a whole number from 1 to 80", "0"); }),
            "option '--period' needs auto or a whole number from 1 to 80, not '0'");
}

}  // namespace
