// Every message names the line, counted from 1 over the whole input (the
// header's lines too), where the fault is.
#include "lagfit/input/input_fault.h"

#include "lagfit/input/state_numbers.h"

namespace lagfit {

// The message takes its line from the parameter, since fault.line counts within the block and is
// not read here; a caller must first turn it into the input's line.
std::string faultMessage(const InputFault& fault, std::uint64_t line, const ColumnChoice& columns,
                         const InputLayout& layout) {
  const std::string at = std::to_string(line);
  switch (fault.kind) {
    case FaultKind::TOO_LONG:
      return (columns.table ? "the record on line " + at : "line " + at) + " is longer than " +
             std::to_string(layout.maxLabel) + " bytes, the most that --max-label lets a label and its " +
             (columns.table ? "record" : "line") + " have";
    case FaultKind::TEXT_AFTER_QUOTE:
      return "line " + at + ": text after the closing quote of a cell (a quote inside a quoted cell is written twice)";
    case FaultKind::UNCLOSED_QUOTE:
      return "line " + at + ": a quoted cell opened on this line is not closed before the end of the input";
    case FaultKind::TOO_FEW_CELLS:
      return "line " + at + " has " + std::to_string(fault.cells) + (fault.cells == 1 ? " cell" : " cells") +
             "; the columns chosen need " + std::to_string(columns.cellsNeeded);
    // Both kinds leave the switch for the message below it, so a caller has to rule out NONE
    // first, or it gets the text about too many labels.
    case FaultKind::TOO_MANY_LABELS:
    case FaultKind::NONE:
      break;
  }
  return "line " + at + ": more labels than the " + std::to_string(MAX_STATES) + " states lagtable can take";
}

}  // namespace lagfit
