// The list is cut at its commas and each item at its dash; a number is
// digits alone (option_numbers.h), so that signs, blanks and decimal points
// are refused.
#include "cli/state_list.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "cli/errors.h"
#include "cli/option_numbers.h"

namespace cli {
namespace {

constexpr std::uint64_t LARGEST_STATE = 1'000'000;

int stateNumber(std::string_view option, std::string_view list, std::string_view text) {
  const auto value = wholeNumberOf(text);
  if (!value || *value > LARGEST_STATE) refuseOptionValue(option, "states such as 1,3-5", list);
  if (*value < 1) throw UsageError("option '--" + std::string(option) + "': states are numbered from 1");
  return static_cast<int>(*value);
}

}  // namespace

std::vector<int> parseStateList(std::string_view option, std::string_view list) {
  std::vector<int> states;
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    const std::size_t dash = item.find('-');
    const int first = stateNumber(option, list, item.substr(0, dash));
    const int last = dash == std::string_view::npos ? first : stateNumber(option, list, item.substr(dash + 1));
    if (last < first) {
      throw UsageError("option '--" + std::string(option) + "': '" + std::string(item) + "' runs backwards");
    }
    for (int state = first; state <= last; ++state) states.push_back(state);
    if (comma == list.size()) break;
    start = comma + 1;
  }
  std::sort(states.begin(), states.end());
  states.erase(std::unique(states.begin(), states.end()), states.end());
  return states;
}

}  // namespace cli
