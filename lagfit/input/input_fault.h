// What stops the reading of a block at one of its lines: the first fault of
// the block, kept with its line so that the faults of all blocks are
// reported in the order of the input, whatever the cut into blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lagfit/input/input_layout.h"

namespace lagfit {

enum class FaultKind {
  NONE,
  TOO_LONG,          // a line, or a record of a table, longer than --max-label
  TEXT_AFTER_QUOTE,  // a quoted cell followed by more than blanks
  UNCLOSED_QUOTE,    // a quoted cell still open at the end of the input
  TOO_FEW_CELLS,     // a record without the columns chosen
  TOO_MANY_LABELS,   // the block's own labels are more than a chain can have
};

struct InputFault {
  FaultKind kind = FaultKind::NONE;
  std::uint64_t line = 0;  // the block's line, from 1
  std::size_t cells = 0;   // TOO_FEW_CELLS: the cells of the record
};

// The message of a fault at the input's line `line`.
std::string faultMessage(const InputFault& fault, std::uint64_t line, const ColumnChoice& columns,
                         const InputLayout& layout);

}  // namespace lagfit
