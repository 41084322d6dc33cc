// The file read as lagtable reads it: its own reading procedure runs on the
// read-only run-time with an observer installed, which notes what every
// item of every statement received and where, and where each statement
// left its last record. A reading that fails ends with lagtable's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "runtime/error_table.h"
#include "textio/reading/read_observer.h"

namespace lagcheck {

struct ItemSeen {
  textio::ItemReceipt receipt = textio::ItemReceipt::VALUE;
  std::string text;
  std::int64_t line = 0;  // 0 for an item left without a value by a slash
  std::int64_t column = 0;

  bool placed() const { return line > 0; }
};

struct StatementSeen {
  std::vector<ItemSeen> items;
  // Set at the statement's end; a statement that failed has none.
  std::optional<textio::StatementEnd> end;
};

struct FileReading {
  // The counts statement first, then one per row, each begun statement.
  std::vector<StatementSeen> statements;
  std::int32_t stateCount = 0;
  std::int32_t lagCount = 0;
  // The rows as read, of order stateCount when that fits the tables; a row
  // that was not read in full holds what its statement stored, zero beyond.
  SquareMatrix matrix;
  // Whether the reading ended the run, and then lagtable's report: its
  // lines without the empty first one, and the error the run-time raised.
  bool failed = false;
  std::vector<std::string> failureReport;
  std::optional<runtime::RunTimeError> failure;

  bool failedWith(runtime::RunTimeError error) const { return failure == error; }

  bool countsRead() const { return !statements.empty() && statements.front().end.has_value(); }
  // Rows whose statements ended, counted from the first.
  std::size_t rowsRead() const;
  // The statement of a row, counted from 0.
  const StatementSeen& row(std::size_t row) const { return statements[row + 1]; }
};

FileReading readAsLagtable(const std::string& path);

// The lines of a report the run-time wrote, with their CR LF ends and the
// empty first line taken away.
std::vector<std::string> reportLines(std::string_view report);

}  // namespace lagcheck
