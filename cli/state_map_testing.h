// A state map read from its text rather than its file, for the tests
// alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The names of states 1 to states, read from the map's text; sourceName
// names the map in messages. A line that is not of the map's form, a state
// of 0 or above states, a state or a name given twice, and a state with no
// line are RunFailure with the line ("states.txt:3: ...").
std::vector<std::string> readStateMap(std::string_view text, std::string_view sourceName, std::size_t states);

}  // namespace cli
