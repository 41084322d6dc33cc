// A bounded text under construction for a report: what does not fit its
// buffer is dropped. The message of a report and what the statement in
// progress adds to it are built with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {

class ReportText {
 public:
  // The text goes into out, which holds capacity bytes with the terminating
  // zero that finish() writes.
  ReportText(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  ReportText(const ReportText&) = delete;
  ReportText& operator=(const ReportText&) = delete;

  void add(char c) {
    if (length_ + 1 < capacity_) out_[length_++] = c;
  }
  void add(std::string_view text) {
    for (char c : text) add(c);
  }
  // A number in decimal.
  void addNumber(std::int64_t value);
  // Text taken from the input, between apostrophes, with every byte outside
  // printable ASCII (and the apostrophe and backslash) escaped and long texts
  // cut with "...".
  void addInputText(std::string_view text);

  bool empty() const { return length_ == 0; }
  std::string_view view() const { return {out_, length_}; }
  // Zero-terminates the text and returns its length.
  std::size_t finish() {
    if (capacity_ > 0) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace runtime
