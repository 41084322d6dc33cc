// The texts the JSON writer gives a string and a number, for the tests
// of the writer alone.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The JSON text of a string or number, as the writer puts it.
std::string jsonString(std::string_view text);
std::string jsonNumber(double value);

}  // namespace cli
