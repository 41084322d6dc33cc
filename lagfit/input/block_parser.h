// The lines of one block of the input, turned into events for a sink:
// observeMany(ids, count) for a run of observations, missing() for a
// missing value (an empty cell or the --missing label), sequenceEnd() for a
// blank line or a change of the --by column. Observations are handed over
// in runs so that the sink can count them in a loop of its own. A block holds whole lines; the first line of a
// table's file, its header, never reaches a block.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "lagfit/input/input_layout.h"
#include "lagfit/input/local_labels.h"

namespace lagfit {

// What the parse of a block learned beside its events.
struct BlockParse {
  std::uint64_t lines = 0;
  // The --by value of the block's first and last line that had one.
  std::optional<std::string> firstByValue;
  std::string lastByValue;
  // The first line (of the block, from 1) that has too few cells, if any.
  std::uint64_t shortLine = 0;
  std::size_t shortLineCells = 0;
};

template <typename Sink>
void parseBlock(std::string_view text, const ColumnChoice& columns, const InputLayout& layout, LocalLabels& labels,
                BlockParse& parse, Sink& sink) {
  std::string columnScratch;
  std::string byScratch;
  const std::string_view missing = layout.missingLabel ? std::string_view(*layout.missingLabel) : std::string_view();
  const bool hasMissing = layout.missingLabel.has_value();
  const char* at = text.data();
  const char* const end = at + text.size();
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
  // Lines of one character that is not a blank, the commonest case of
  // all, skip the search for the line's end.
  const bool shortLines = !columns.table && !(hasMissing && missing.size() == 1);
  while (at < end) {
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
          if (end - position >= 8) {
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
        if (end - position < 2 || position[1] != '\n') break;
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
    const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
    const char* lineEnd = feed != nullptr ? feed : end;
    const std::string_view whole(at, static_cast<std::size_t>(lineEnd - at));
    at = feed != nullptr ? feed + 1 : end;
    ++line;
    const std::string_view content = trimmed(whole);
    if (content.empty()) {
      handOver();
      sink.sequenceEnd();
      continue;
    }
    std::string_view label = content;
    if (columns.table) {
      const auto cell = cellAt(whole, columns.column, layout.delimiter, columnScratch);
      std::optional<std::string_view> byCell;
      if (columns.byColumn) byCell = cellAt(whole, *columns.byColumn, layout.delimiter, byScratch);
      if (!cell || (columns.byColumn && !byCell)) {
        parse.shortLine = line;
        std::string scratch;
        std::size_t cells = 0;
        while (cellAt(whole, cells, layout.delimiter, scratch)) ++cells;
        parse.shortLineCells = cells;
        break;
      }
      if (byCell) {
        if (!parse.firstByValue) {
          parse.firstByValue = std::string(*byCell);
        } else if (*byCell != parse.lastByValue) {
          handOver();
          sink.sequenceEnd();
        }
        parse.lastByValue.assign(byCell->data(), byCell->size());
      }
      label = *cell;
      if (label.empty()) {
        handOver();
        sink.missing();
        continue;
      }
    }
    if (hasMissing && label == missing) {
      handOver();
      sink.missing();
      continue;
    }
    const LocalId id = labels.find(label, line);
    if (id != NO_LOCAL_ID) {
      observe(id);
    } else {
      handOver();
      sink.missing();
    }
  }
  handOver();
  parse.lines = line;
}

}  // namespace lagfit
