// The reading of a number on its own, under numberOption: for the tests
// alone.
#pragma once

#include <optional>
#include <string_view>

namespace cli {

// The finite number that the text is, or nothing.
std::optional<double> finiteNumberOf(std::string_view text);

}  // namespace cli
