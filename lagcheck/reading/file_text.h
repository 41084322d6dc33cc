// The checked file's bytes as records, the way the run-time counts them: a
// record ends at a line feed, and the data always ends with one (a last
// record without it still counts). The parse is the reader's; these bytes
// show what it left unread and what it passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lagcheck {

// The most of a file that is held and looked at: far more than any matrix
// of lagtable's tables takes, and a bound on what an endless file (a device,
// a pipe) costs.
inline constexpr std::size_t LONGEST_FILE_TEXT = std::size_t{64} << 20;

class FileText {
 public:
  // cut: the file goes on past these bytes.
  explicit FileText(std::string bytes, bool cut = false);

  std::string_view bytes() const { return bytes_; }
  std::int64_t recordCount() const { return recordCount_; }
  bool cut() const { return cut_; }

 private:
  std::string bytes_;
  std::int64_t recordCount_ = 0;
  bool cut_ = false;
};

// The file's bytes up to LONGEST_FILE_TEXT, or nothing when it cannot be read.
std::optional<FileText> loadFileText(const std::string& path);

// One record: its bytes without the line feed, a carriage return before it
// included.
struct Record {
  std::int64_t line = 0;  // from 1
  std::string_view text;
  bool endsWithLineFeed = false;

  // The record's data as a reader of lines sees it: without the carriage
  // return of a CR LF end.
  std::string_view data() const {
    return endsWithLineFeed && text.ends_with('\r') ? text.substr(0, text.size() - 1) : text;
  }
};

// Walks the records forward, so that a pass over a file of many lines costs
// one scan of its bytes and no index.
class RecordCursor {
 public:
  explicit RecordCursor(const FileText& file) : file_(&file) {}
  // The record of that line, at or after the last one asked for; nothing
  // beyond the last record.
  std::optional<Record> recordAt(std::int64_t line);

 private:
  const FileText* file_;
  std::int64_t line_ = 1;
  std::size_t offset_ = 0;
};

// Only blanks, tabs and carriage returns: nothing the reader takes as a value.
bool holdsOnlyBlanks(std::string_view text);

}  // namespace lagcheck
