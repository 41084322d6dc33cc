// The numbers on a command line, read one way for every companion: the
// whole text of the value and nothing else, with std::from_chars, so that a
// point is a point whatever the locale says, and digits alone for a whole
// number (no sign, blank or point). A value that is not what its option
// needs is a UsageError in one wording, "option '--NAME' needs WHAT, not
// 'TEXT'": "option '--lags' needs a whole number from 1 to 1000, not '0'".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cli {

// The usage error of a value that is not what the option needs.
[[noreturn]] void refuseOptionValue(std::string_view option, std::string_view needs, std::string_view text);

// The whole number that the text is, or nothing: digits alone, below 2^64.
std::optional<std::uint64_t> wholeNumberOf(std::string_view text);

// A whole number from least to most, or the usage error "needs a whole
// number from LEAST to MOST", MOST shown as mostText where one is given
// (such as "2^48").
std::uint64_t wholeNumberOption(std::string_view option, std::string_view text, std::uint64_t least, std::uint64_t most,
                                std::string_view mostText = {});

// A finite number that `allowed` accepts, or the usage error "needs" and
// `needs` ("a number of 0 or more").
double numberOption(std::string_view option, std::string_view text, std::string_view needs, bool (*allowed)(double));

}  // namespace cli
