// Where in the file each statement of the reading took its values, and
// what the reader left unread: the rest of a statement's last record, the
// rest of a line after a carriage return that no line feed follows (which
// ends a record for the reader), and the records after the last row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"

namespace lagcheck {

// The records a statement touched, from the first it began in to the one
// it ended in; empty (last before first) for a statement that found no
// record.
struct StatementSpan {
  std::int64_t firstLine = 0;
  std::int64_t lastLine = 0;
};

enum class LeftoverKind : std::uint8_t {
  REST_OF_RECORD,         // after the last value a statement took from its record
  AFTER_CARRIAGE_RETURN,  // from a carriage return that ended a record early
  AFTER_MATRIX,           // a record after the last row
};

struct Leftover {
  LeftoverKind kind = LeftoverKind::REST_OF_RECORD;
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::string text;           // the bytes left, without the line end
  std::size_t statement = 0;  // the statement whose record it is (not for AFTER_MATRIX)
};

struct ReadingLayout {
  std::vector<StatementSpan> spans;  // one for each statement seen
  // Only those that hold more than blanks, in the order of the file.
  std::vector<Leftover> leftovers;
  // The records after the last row that hold only blanks.
  std::int64_t blankRecordsAfterMatrix = 0;
};

// The layout of a reading of the file; the records after the last row are
// looked at only for a reading that completed.
ReadingLayout layOutReading(const FileReading& reading, const FileText& file);

}  // namespace lagcheck
