// A state's number, counted from 0, and the most states a chain can have:
// lagtable's tables hold 80.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lagfit {

inline constexpr std::size_t MAX_STATES = 80;

using StateId = std::uint16_t;

}  // namespace lagfit
