// The records of a table file, read a block at a time from wherever its
// bytes come from. A record is asked for with the most bytes it may hold, so
// a file without line ends, or one that never ends, costs one buffer of the
// longest record and a block, and is never read further than that record.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace lagplot {

// Fills up to room bytes at into and returns how many; 0 only at the end of
// the bytes. Throws to end the reading.
using ReadBytes = std::function<std::size_t(char* into, std::size_t room)>;

enum class RecordEnd {
  LINE_END,     // LF, or CR LF
  END_OF_FILE,  // the bytes ended inside the record
  TOO_LONG,     // no line end within the bytes the record may hold and its CR LF
};

class RecordStream {
 public:
  // longestRecord: the most bytes that any record will be asked to hold.
  RecordStream(ReadBytes read, std::size_t longestRecord);

  // Moves to the next record, which may hold at most `longest` bytes; false
  // when the bytes end where a record would begin. A record that is too long
  // shows its first longest + 2 bytes.
  bool next(std::size_t longest);

  std::string_view text() const { return text_; }
  RecordEnd end() const { return end_; }
  // The bytes ended just after a CR that ends the text, where its LF would be.
  bool endsInCarriageReturn() const { return endsInCarriageReturn_; }
  // The line of the record, from 1; after the last record, the line that
  // would follow it.
  int lineNumber() const { return lineNumber_; }

 private:
  bool fill();

  ReadBytes read_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the first byte not yet taken
  std::size_t filled_ = 0;
  bool atEnd_ = false;
  std::string_view text_;
  RecordEnd end_ = RecordEnd::LINE_END;
  bool endsInCarriageReturn_ = false;
  int lineNumber_ = 0;
};

}  // namespace lagplot
