// One record of a delimited table, read as RFC 4180 reads it: cells
// separated by the delimiter, the record ended by a line feed outside
// double quotes. A cell that begins, after blanks, with a double quote is
// quoted: it runs to the next quote that is not doubled, holds delimiters
// and line breaks as they are, a doubled quote in it stands for one, and
// only blanks may follow its closing quote. Any other cell runs to the
// delimiter or the line end, trimmed of blanks; a quote inside it is part
// of its text. A line that holds no quote, the common case, is cut by
// searches for the delimiter alone.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "lagfit/input/input_fault.h"
#include "lagfit/input/input_layout.h"

namespace lagfit {

struct TableRecord {
  // The record's end is in the text, or the text is the end of the input.
  bool complete = false;
  // A line of nothing but blanks.
  bool blank = false;
  std::size_t length = 0;  // its bytes, with its line feed
  std::size_t lines = 0;   // the lines it spans
  // Its cells: all of them, or at least the number wanted.
  std::size_t cells = 0;
  // TOO_LONG, TEXT_AFTER_QUOTE or UNCLOSED_QUOTE, if any.
  FaultKind fault = FaultKind::NONE;
  std::size_t faultLine = 0;  // the line of the fault, from 0 within the record
};

// Reads the record at the start of text; atEnd: no input follows the text;
// firstQuote: where the first double quote of the text is, or any place at
// or past its end when it holds none (so that a caller that reads record
// after record searches the text for quotes once, not each line).
// onCell(index, value, fromScratch) is called for each of the first
// cellsWanted cells as it is read; a value with a doubled quote in it is
// spelled out in scratch (fromScratch), to be copied before the next cell.
// A record that is not complete in the text has no fault unless more than
// `longest` bytes of it are there already: records longer than that, line
// feed aside, are TOO_LONG as soon as that is known. Of two faults the one
// that the fewest bytes show is reported, so that the fault does not hang
// on how much of the input the text holds: text after a closing quote
// within the first `longest` bytes, or else TOO_LONG.
template <typename OnCell>
TableRecord scanRecord(std::string_view text, std::size_t firstQuote, bool atEnd, char delimiter, std::size_t longest,
                       std::size_t cellsWanted, std::string& scratch, OnCell&& onCell) {
  TableRecord record;
  const char* const data = text.data();
  const std::size_t size = text.size();
  auto fault = [&](FaultKind kind, std::size_t line) {
    record.fault = kind;
    record.faultLine = line;
    return record;
  };
  const auto* feed = static_cast<const char*>(std::memchr(data, '\n', size));
  const std::size_t lineEnd = feed != nullptr ? static_cast<std::size_t>(feed - data) : size;
  if (firstQuote >= lineEnd) {
    if (lineEnd > longest) return fault(FaultKind::TOO_LONG, 0);
    if (feed == nullptr && !atEnd) return record;
    record.complete = true;
    record.length = feed != nullptr ? lineEnd + 1 : size;
    record.lines = 1;
    const std::string_view line(data, lineEnd);
    record.blank = line.empty() || (isBlank(line.front()) && trimmed(line).empty());
    if (record.blank) return record;
    std::size_t at = 0;
    while (record.cells < cellsWanted) {
      const std::size_t next = line.find(delimiter, at);
      onCell(record.cells, trimmed(line.substr(at, next == std::string_view::npos ? next : next - at)), false);
      ++record.cells;
      if (next == std::string_view::npos) break;
      at = next + 1;
    }
    return record;
  }
  // Somewhere in the line is a quote: every cell is read byte by byte, to
  // the record's true end.
  auto incomplete = [&] { return size > longest ? fault(FaultKind::TOO_LONG, 0) : record; };
  std::size_t line = 0;
  std::size_t at = 0;
  for (;;) {
    std::size_t begin = at;
    while (begin < size && isBlank(data[begin]) && data[begin] != delimiter) ++begin;
    std::string_view value;
    bool fromScratch = false;
    std::size_t after = begin;
    if (begin < size && data[begin] == '"') {
      const std::size_t openLine = line;
      std::size_t position = begin + 1;
      bool doubled = false;
      for (;;) {
        const auto* quote = static_cast<const char*>(std::memchr(data + position, '"', size - position));
        const std::size_t stop = quote != nullptr ? static_cast<std::size_t>(quote - data) : size;
        line += static_cast<std::size_t>(std::count(data + position, data + stop, '\n'));
        if (quote == nullptr)
          return atEnd && size <= longest ? fault(FaultKind::UNCLOSED_QUOTE, openLine) : incomplete();
        // Whether the quote closes the cell or is the first of two, the
        // next byte tells.
        if (stop + 1 == size && !atEnd) return incomplete();
        if (stop + 1 < size && data[stop + 1] == '"') {
          doubled = true;
          position = stop + 2;
          continue;
        }
        after = stop + 1;
        break;
      }
      const std::string_view quoted(data + begin + 1, after - begin - 2);
      if (doubled) {
        scratch.clear();
        for (std::size_t k = 0; k < quoted.size(); ++k) {
          scratch += quoted[k];
          if (quoted[k] == '"') ++k;
        }
        value = scratch;
        fromScratch = true;
      } else {
        value = quoted;
      }
      while (after < size && isBlank(data[after]) && data[after] != delimiter) ++after;
      if (after < size && data[after] != delimiter && data[after] != '\n') {
        return after > longest ? fault(FaultKind::TOO_LONG, 0) : fault(FaultKind::TEXT_AFTER_QUOTE, line);
      }
    } else {
      while (after < size && data[after] != delimiter && data[after] != '\n') ++after;
      value = trimmed(std::string_view(data + begin, after - begin));
    }
    if (after == size && !atEnd) return incomplete();
    if (record.cells < cellsWanted) onCell(record.cells, value, fromScratch);
    ++record.cells;
    if (after < size && data[after] == delimiter) {
      at = after + 1;
      continue;
    }
    if (after > longest) return fault(FaultKind::TOO_LONG, 0);
    record.complete = true;
    record.length = after < size ? after + 1 : size;
    record.lines = line + 1;
    return record;
  }
}

}  // namespace lagfit
