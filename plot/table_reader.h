// The strict reader of the table file that lagtable writes: a header record
// of labels p(i,j), then one record per lag from 0 up, each the lag number
// and the N·N values in F7.4 fields, records ended by CR LF or LF. Anything
// else is refused with the line and column where the text leaves that
// layout and what was expected there.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "plot/table.h"

namespace lagplot {

class TableFormatError : public std::runtime_error {
 public:
  TableFormatError(int lineNumber, int columnNumber, const std::string& what)
      : std::runtime_error(what), line(lineNumber), column(columnNumber) {}
  int line;    // from 1
  int column;  // from 1, in bytes
};

// Reads the whole text of a table file; throws TableFormatError.
TransitionTable readTable(std::string_view text);

}  // namespace lagplot
