// The strict reader of the table file that lagtable writes: a header record
// of labels p(i,j) for N states, N at most 80, then one record for each lag
// from 0 up to at most 1000, each the lag number and the N·N values in F7.4
// fields, records ended by CR LF or LF. The file is read as a stream, a
// record at a time, and the reading stops at the first record that leaves
// that layout: it is refused with the line and column where it does and
// what was expected there. What the reading holds is the table itself and
// one buffer of the longest record.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "lagplot/reading/lag_table.h"
#include "lagplot/reading/record_stream.h"

namespace lagplot {

class TableFormatError : public std::runtime_error {
 public:
  TableFormatError(int lineNumber, int columnNumber, const std::string& what)
      : std::runtime_error(what), line(lineNumber), column(columnNumber) {}
  int line;    // from 1
  int column;  // from 1, in bytes
};

// Reads a table from its bytes; throws TableFormatError, or what read throws.
LagTable readTable(const ReadBytes& read);
// The same from the whole text of a table file.
LagTable readTable(std::string_view text);

}  // namespace lagplot
