// Records are found with a search for the next line feed; nothing per line
// is stored.
#include "lagcheck/reading/file_text.h"

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

namespace lagcheck {

namespace {
constexpr std::size_t CHUNK_SIZE = 1 << 16;
}

FileText::FileText(std::string bytes, bool cut) : bytes_(std::move(bytes)), cut_(cut) {
  // Counts the member, since the parameter has been moved from. "a\nb" has one line feed and two
  // records, "a\nb\n" also two, and empty bytes none.
  recordCount_ = std::count(bytes_.begin(), bytes_.end(), '\n');
  if (!bytes_.empty() && bytes_.back() != '\n') ++recordCount_;
}

std::optional<FileText> loadFileText(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string bytes;
  std::vector<char> chunk(CHUNK_SIZE);
  // One byte past the longest text tells whether the file goes on.
  while (bytes.size() <= LONGEST_FILE_TEXT) {
    // At least 1 under the loop's condition, and never enough to pass the limit by more than one
    // byte.
    const std::size_t wanted = std::min(chunk.size(), LONGEST_FILE_TEXT + 1 - bytes.size());
    stream.read(chunk.data(), static_cast<std::streamsize>(wanted));
    if (stream.gcount() == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
  }
  // Reaching the end of the file also sets the fail bit, so only bad() marks a real read error
  // here.
  if (stream.bad()) return std::nullopt;
  const bool cut = bytes.size() > LONGEST_FILE_TEXT;
  if (cut) bytes.resize(LONGEST_FILE_TEXT);
  return FileText(std::move(bytes), cut);
}

std::optional<Record> RecordCursor::recordAt(std::int64_t line) {
  const std::string_view bytes = file_->bytes();
  // Going back is refused because the cursor only moves forward; asking for the current line again
  // works, as offset_ stays at its start.
  if (line < line_ || line > file_->recordCount()) return std::nullopt;
  while (line_ < line) {
    // The bound on recordCount ensures a line feed is found here, so npos + 1 cannot send the
    // offset back to 0.
    offset_ = bytes.find('\n', offset_) + 1;
    ++line_;
  }
  const std::size_t end = bytes.find('\n', offset_);
  Record record;
  record.line = line;
  record.endsWithLineFeed = end != std::string_view::npos;
  record.text = bytes.substr(offset_, record.endsWithLineFeed ? end - offset_ : std::string_view::npos);
  return record;
}

bool holdsOnlyBlanks(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace lagcheck
