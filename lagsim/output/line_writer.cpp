// Lines in pieces that fit the room left, the room made by the sink.
#include "lagsim/output/line_writer.h"

#include <algorithm>

namespace lagsim {

LineWriter::LineWriter(const LabelLines& labels, std::size_t capacity, const TextSink* sink)
    : labels_(&labels), sink_(sink), buffer_(capacity) {}

std::size_t LineWriter::textRoom(const LabelLines& labels, std::size_t states, std::size_t blankLines) {
  return states * labels.longest() + blankLines + LINE_SLACK;
}

void LineWriter::flush() {
  if (sink_ != nullptr && size_ > 0) (*sink_)(text());
  size_ = 0;
}

// Without a sink the buffer has room for its text by its making; were it
// short, it grows rather than lose the text.
void LineWriter::makeRoom(std::size_t bytes) {
  if (sink_ != nullptr) {
    flush();
  } else {
    buffer_.resize(buffer_.size() + bytes + LINE_SLACK);
  }
}

void LineWriter::blankLine() {
  if (size_ == buffer_.size()) makeRoom(1);
  buffer_[size_++] = '\n';
}

void LineWriter::lines(const std::uint8_t* states, std::size_t count) {
  const std::size_t longest = labels_->longest();
  while (count > 0) {
    const std::size_t free = buffer_.size() - size_;
    const std::size_t room = free > LINE_SLACK ? (free - LINE_SLACK) / longest : 0;
    if (room == 0) {
      makeRoom(longest);
      continue;
    }
    const std::size_t piece = std::min(room, count);
    size_ = static_cast<std::size_t>(labels_->writeLines(states, piece, buffer_.data() + size_) - buffer_.data());
    states += piece;
    count -= piece;
  }
}

}  // namespace lagsim
