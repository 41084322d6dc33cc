// One warning for all the fields: the count, and the first of them.
#include "lagcheck/warnings/table_warnings.h"

#include <string>

#include "lagcheck/warnings/number_text.h"

namespace lagcheck {

std::vector<Warning> findTableWarnings(const FileReading& reading, const TableOutcome& table) {
  if (!table.asterisks || table.asterisks->row >= reading.rowsRead()) return {};
  const AsteriskFields& fields = *table.asterisks;
  const ItemSeen& first = reading.row(fields.row).items.front();
  const std::string field = "p(" + std::to_string(fields.row + 1) + "," + std::to_string(fields.column + 1) + ")";
  const std::string count =
      fields.count == 1 ? "1 field of lagtable's table does not fit F7.4 and prints"
                        : std::to_string(fields.count) + " fields of lagtable's table do not fit F7.4 and print";
  return {{first.line, first.column,
           count + " as asterisks, the first at lag " + std::to_string(fields.firstLag) + ": " + field + " = " +
               significantText(fields.value, 6)}};
}

}  // namespace lagcheck
