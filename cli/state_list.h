// A list of states on a command line, "1,3-5": single states and runs of
// states separated by commas, numbered from 1. Every companion that takes
// states from its command line reads them here, with one wording of its
// errors, each naming the option.
#pragma once

#include <string_view>
#include <vector>

namespace cli {

// The states of the list, ascending and each once; a list that is not of
// that form, a state 0 or above 1,000,000, and a run that goes backwards
// are UsageError ("option '--committor' needs ...").
std::vector<int> parseStateList(std::string_view option, std::string_view list);

}  // namespace cli
