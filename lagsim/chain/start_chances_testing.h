// The start chances read from a file's text, for the tests alone.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lagsim {

// The chances of a file of start chances, for a chain of `states` states;
// sourceName names the file in messages.
std::vector<double> readStartChances(std::string_view text, std::string_view sourceName, std::size_t states);

}  // namespace lagsim
