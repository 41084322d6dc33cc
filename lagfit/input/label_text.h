// How a label, the bytes of the input that name a state, is shown to the
// user. In a message it is always quoted, as every companion quotes input
// bytes (cli/byte_quoting.h), and cut after LONGEST_LABEL_SHOWN bytes. In
// the report's lists of states it takes the form the state map gives it
// (cli/state_map.h): as it is where it is printable UTF-8, quoted whole
// otherwise, so that a quoted label is never taken for a plain one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lagfit {

inline constexpr std::size_t LONGEST_LABEL_SHOWN = 40;

std::string labelInMessage(std::string_view label);

std::string labelAsShown(std::string_view label);

}  // namespace lagfit
