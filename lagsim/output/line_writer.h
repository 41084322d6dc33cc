// A buffer of the output's text: the lines of paths of states and the
// blank lines between sequences. One with a sink hands its text on as it
// fills; one without holds a unit's text whole, and must be made with room
// for it (textRoom).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "lagsim/output/label_lines.h"

namespace lagsim {

using TextSink = std::function<void(std::string_view)>;

class LineWriter {
 public:
  // capacity: bytes; with a sink, at least labels.longest() + LINE_SLACK.
  LineWriter(const LabelLines& labels, std::size_t capacity, const TextSink* sink = nullptr);

  // The room for the lines of that many states, with that many blank lines.
  static std::size_t textRoom(const LabelLines& labels, std::size_t states, std::size_t blankLines);

  void blankLine();
  void lines(const std::uint8_t* states, std::size_t count);

  std::string_view text() const { return {buffer_.data(), size_}; }
  void clear() { size_ = 0; }
  // Hands the text to the sink and clears it.
  void flush();

 private:
  void makeRoom(std::size_t bytes);

  const LabelLines* labels_;
  const TextSink* sink_;
  std::vector<char> buffer_;
  std::size_t size_ = 0;
};

}  // namespace lagsim
