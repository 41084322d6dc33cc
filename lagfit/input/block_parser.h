// The records of one block of the input, turned into events for a sink:
// observeMany(ids, count) for a run of observations, missing() for a
// missing value (an empty cell or the --missing label), sequenceEnd() for a
// blank line or a change of the --by column, and groupValue(value) for the
// --by value of the block's first record and at each change. Observations
// are handed over in runs so that the sink can count them in a loop of its
// own. A record is
// a line, or in a table a record as table_records.h reads it; the first of
// a table's, its header, never reaches a block. A block may be parsed in
// pieces: each parse takes the records complete in its text and leaves the
// rest for the next, with more bytes behind it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lagfit/input/input_fault.h"
#include "lagfit/input/input_layout.h"
#include "lagfit/input/local_labels.h"
#include "lagfit/input/table_records.h"

namespace lagfit {

// What the parse of a block learned beside its events.
struct BlockParse {
  std::uint64_t lines = 0;
  // The --by value of the block's first and last record that had one.
  std::optional<std::string> firstByValue;
  std::string lastByValue;
  // The fault that stopped the block, if any; no record after it is read.
  InputFault fault;
  // The block needs no more text: it took the record that holds its last
  // byte, or a fault stopped it.
  bool finished = false;
};

// Parses the records at the start of text, the ones that begin at or
// before text[last] (every one when last lies beyond the text); a record
// is taken once its end is in the text, or at the end of the input
// (atEnd). Returns the bytes taken.
template <typename Sink>
std::size_t parseRecords(std::string_view text, std::size_t last, bool atEnd, const ColumnChoice& columns,
                         const InputLayout& layout, LocalLabels& labels, BlockParse& parse, Sink& sink) {
  std::string scratch;
  std::string labelCopy;
  std::string byCopy;
  const std::string_view missing = layout.missingLabel ? std::string_view(*layout.missingLabel) : std::string_view();
  const bool hasMissing = layout.missingLabel.has_value();
  const char* const data = text.data();
  const char* at = data;
  const char* const end = at + text.size();
  const bool bounded = last < text.size();
  // Records begin before `limit`; lines of two bytes end by `fastEnd`.
  const char* const limit = bounded ? data + last + 1 : end;
  const char* const fastEnd = bounded ? data + std::min(last + 2, text.size()) : end;
  std::uint64_t line = parse.lines;
  constexpr std::size_t RUN = 512;
  LocalId run[RUN];
  std::size_t pending = 0;
  auto observe = [&](LocalId id) {
    run[pending++] = id;
    if (pending == RUN) {
      sink.observeMany(run, pending);
      pending = 0;
    }
  };
  auto handOver = [&] {
    if (pending > 0) sink.observeMany(run, pending);
    pending = 0;
  };
  auto stop = [&](FaultKind kind, std::uint64_t faultLine, std::size_t cells = 0) {
    parse.fault = {kind, faultLine, cells};
    parse.finished = true;
  };
  // The next double quote at or after `at` in a table, or the text's end:
  // searched again only once a record reaches past it.
  const char* quote = data;
  bool quoteSought = false;
  auto quoteAhead = [&] {
    if (!quoteSought || quote < at) {
      quoteSought = true;
      quote = static_cast<const char*>(std::memchr(at, '"', static_cast<std::size_t>(end - at)));
      if (quote == nullptr) quote = end;
    }
    return static_cast<std::size_t>(quote - at);
  };
  // The cells of a record that are read; a cell spelled out in the
  // scratch is copied before the next is read.
  std::string_view labelCell;
  std::string_view byCell;
  auto keepCell = [&](std::size_t index, std::string_view value, bool fromScratch) {
    if (index == columns.column) labelCell = fromScratch ? std::string_view(labelCopy.assign(value)) : value;
    if (columns.byColumn && index == *columns.byColumn) {
      byCell = fromScratch ? std::string_view(byCopy.assign(value)) : value;
    }
  };
  // Lines of one character that is not a blank, the commonest case of
  // all, skip the search for the line's end.
  const bool shortLines = !columns.table && !(hasMissing && missing.size() == 1);
  while (at < limit) {
    if (shortLines) {
      // A loop of its own, with everything it changes in locals. A blank
      // byte is never a label of one byte, so the table refuses it.
      const LocalId* const single = labels.singleByteTable();
      const char* position = at;
      std::size_t taken = pending;
      for (;;) {
        if (taken + 4 > RUN) {
          sink.observeMany(run, taken);
          taken = 0;
        }
        if constexpr (std::endian::native == std::endian::little) {
          // Four lines of one byte each at once: every second byte a line feed.
          if (fastEnd - position >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, position, sizeof word);
            if ((word & 0xFF00FF00FF00FF00U) == 0x0A000A000A000A00U) {
              const LocalId first = single[word & 0xFFU];
              const LocalId second = single[(word >> 16U) & 0xFFU];
              const LocalId third = single[(word >> 32U) & 0xFFU];
              const LocalId fourth = single[(word >> 48U) & 0xFFU];
              if (((first | second | third | fourth) & 0x8000U) == 0) {
                run[taken] = first;
                run[taken + 1] = second;
                run[taken + 2] = third;
                run[taken + 3] = fourth;
                taken += 4;
                position += 8;
                continue;
              }
            }
          }
        }
        if (fastEnd - position < 2 || position[1] != '\n') break;
        const LocalId id = single[static_cast<unsigned char>(position[0])];
        if (id == NO_LOCAL_ID) break;
        run[taken++] = id;
        position += 2;
      }
      line += static_cast<std::uint64_t>(position - at) / 2;
      pending = taken;
      if (position != at) {
        at = position;
        continue;
      }
    }
    if (columns.table) {
      labelCell = {};
      byCell = {};
      const TableRecord record =
          scanRecord(std::string_view(at, static_cast<std::size_t>(end - at)), quoteAhead(), atEnd, layout.delimiter,
                     layout.maxLabel, columns.cellsNeeded, scratch, keepCell);
      if (record.fault != FaultKind::NONE) {
        stop(record.fault, line + 1 + record.faultLine);
        break;
      }
      if (!record.complete) break;
      at += record.length;
      const std::uint64_t first = line + 1;
      line += record.lines;
      if (record.blank) {
        handOver();
        sink.sequenceEnd();
        continue;
      }
      if (record.cells < columns.cellsNeeded) {
        stop(FaultKind::TOO_FEW_CELLS, first, record.cells);
        break;
      }
      if (columns.byColumn) {
        if (!parse.firstByValue) {
          handOver();
          parse.firstByValue = std::string(byCell);
          sink.groupValue(byCell);
        } else if (byCell != parse.lastByValue) {
          handOver();
          sink.sequenceEnd();
          sink.groupValue(byCell);
        }
        parse.lastByValue.assign(byCell.data(), byCell.size());
      }
      if (labelCell.empty() || (hasMissing && labelCell == missing)) {
        handOver();
        sink.missing();
        continue;
      }
      const LocalId id = labels.find(labelCell, first);
      if (id == NO_LOCAL_ID) {
        stop(FaultKind::TOO_MANY_LABELS, first);
        break;
      }
      observe(id);
      continue;
    }
    const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const char* lineEnd = feed != nullptr ? feed : end;
    if (static_cast<std::size_t>(lineEnd - at) > layout.maxLabel) {
      stop(FaultKind::TOO_LONG, line + 1);
      break;
    }
    if (feed == nullptr && !atEnd) break;
    const std::string_view whole(at, static_cast<std::size_t>(lineEnd - at));
    at = feed != nullptr ? feed + 1 : end;
    ++line;
    const std::string_view label = trimmed(whole);
    if (label.empty()) {
      handOver();
      sink.sequenceEnd();
      continue;
    }
    if (hasMissing && label == missing) {
      handOver();
      sink.missing();
      continue;
    }
    const LocalId id = labels.find(label, line);
    if (id == NO_LOCAL_ID) {
      stop(FaultKind::TOO_MANY_LABELS, line);
      break;
    }
    observe(id);
  }
  handOver();
  parse.lines = line;
  if ((bounded && at >= limit) || (atEnd && at == end)) parse.finished = true;
  return static_cast<std::size_t>(at - data);
}

}  // namespace lagfit
