// A state's number, counted from 0, and the most states a chain can have:
// as many as lagtable's tables hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lagtable/table_layout.h"

namespace lagfit {

inline constexpr auto MAX_STATES = static_cast<std::size_t>(lagtable::MAX_STATES);

using StateId = std::uint16_t;

}  // namespace lagfit
