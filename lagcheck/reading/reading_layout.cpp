// A statement begins in the record after the one its predecessor ended in.
// It ends in the record of its skipped rest, or, when a record end ended its
// last value, in the record of the last value it read anew (copies of a
// repeat take nothing more from the file). In every record it touched, the
// reader met the bytes in order up to the first carriage return, which
// ends the record for it; in its last record it stopped where the rest was
// skipped.
#include "lagcheck/reading/reading_layout.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace lagcheck {
namespace {

using textio::ItemReceipt;

std::int64_t lastLineOf(const StatementSeen& statement, const FileReading& reading, std::int64_t firstLine,
                        std::int64_t recordCount) {
  if (statement.end && statement.end->restSkipped) return statement.end->line;
  std::int64_t last = firstLine - 1;
  for (const ItemSeen& item : statement.items) {
    if (item.receipt == ItemReceipt::VALUE || item.receipt == ItemReceipt::NULL_VALUE) last = item.line;
  }
  // A statement that met the end of the file went through every record.
  if (!statement.end && reading.failedWith(runtime::RunTimeError::END_OF_FILE)) last = recordCount;
  return last;
}

void addLeftoversOfStatement(std::size_t index, const StatementSeen& statement, const StatementSpan& span,
                             RecordCursor& records, std::vector<Leftover>& leftovers) {
  for (std::int64_t line = span.firstLine; line <= span.lastLine; ++line) {
    const std::optional<Record> record = records.recordAt(line);
    if (!record) return;
    const std::string_view data = record->data();
    std::size_t readUpTo = std::min(data.find('\r'), data.size());
    LeftoverKind kind = LeftoverKind::AFTER_CARRIAGE_RETURN;
    if (line == span.lastLine && statement.end && statement.end->restSkipped) {
      const auto restStart = static_cast<std::size_t>(statement.end->column - 1);
      if (restStart <= readUpTo) {
        readUpTo = std::min(restStart, data.size());
        kind = LeftoverKind::REST_OF_RECORD;
      }
    }
    const std::string_view rest = data.substr(readUpTo);
    if (holdsOnlyBlanks(rest)) continue;
    leftovers.push_back({kind, line, static_cast<std::int64_t>(readUpTo) + 1, std::string(rest), index});
  }
}

}  // namespace

ReadingLayout layOutReading(const FileReading& reading, const FileText& file) {
  ReadingLayout layout;
  RecordCursor records(file);
  std::int64_t nextLine = 1;
  for (std::size_t index = 0; index < reading.statements.size(); ++index) {
    const StatementSeen& statement = reading.statements[index];
    StatementSpan span{nextLine, lastLineOf(statement, reading, nextLine, file.recordCount())};
    layout.spans.push_back(span);
    if (statement.end) addLeftoversOfStatement(index, statement, span, records, layout.leftovers);
    nextLine = std::max(nextLine, span.lastLine + 1);
  }
  if (reading.failed) return layout;
  for (std::int64_t line = nextLine; line <= file.recordCount(); ++line) {
    const std::optional<Record> record = records.recordAt(line);
    if (holdsOnlyBlanks(record->data())) {
      ++layout.blankRecordsAfterMatrix;
    } else {
      layout.leftovers.push_back({LeftoverKind::AFTER_MATRIX, line, 1, std::string(record->data()), 0});
    }
  }
  return layout;
}

}  // namespace lagcheck
