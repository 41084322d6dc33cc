// Records out of a buffer that holds the longest record and one block: a
// record that runs past the buffer's end is moved to its start before the
// next block is read behind it.
#include "lagplot/reading/record_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lagplot {
namespace {

constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 16U;
constexpr std::size_t LINE_END_ROOM = 2;  // CR LF

}  // namespace

RecordStream::RecordStream(ReadBytes read, std::size_t longestRecord)
    : read_(std::move(read)), buffer_(longestRecord + LINE_END_ROOM + BLOCK_SIZE) {}

bool RecordStream::fill() {
  if (atEnd_) return false;
  if (buffer_.size() - filled_ < BLOCK_SIZE) {
    std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
    filled_ -= start_;
    start_ = 0;
  }
  const std::size_t got = read_(buffer_.data() + filled_, buffer_.size() - filled_);
  filled_ += got;
  atEnd_ = got == 0;
  return !atEnd_;
}

bool RecordStream::next(std::size_t longest) {
  if (end_ == RecordEnd::LINE_END) ++lineNumber_;
  const std::size_t room = longest + LINE_END_ROOM;
  std::size_t scanned = 0;  // bytes of the record searched for its line end
  endsInCarriageReturn_ = false;
  while (true) {
    const char* first = buffer_.data() + start_;
    const std::size_t available = std::min(filled_ - start_, room);
    const void* lineFeed = std::memchr(first + scanned, '\n', available - scanned);
    if (lineFeed != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - first);
      start_ += length + 1;
      if (length > 0 && first[length - 1] == '\r') --length;
      text_ = std::string_view(first, length);
      end_ = RecordEnd::LINE_END;
      return true;
    }
    scanned = available;
    if (available == room) {
      text_ = std::string_view(first, room);
      end_ = RecordEnd::TOO_LONG;
      return true;
    }
    if (!fill()) break;
  }
  // The bytes have ended before a line end.
  const char* first = buffer_.data() + start_;
  std::size_t length = filled_ - start_;
  start_ = filled_;
  if (length == 0) {
    end_ = RecordEnd::END_OF_FILE;
    text_ = {};
    return false;
  }
  if (first[length - 1] == '\r') {
    --length;
    endsInCarriageReturn_ = true;
  }
  text_ = std::string_view(first, length);
  end_ = RecordEnd::END_OF_FILE;
  return true;
}

}  // namespace lagplot
