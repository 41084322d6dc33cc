// An observer of read statements, for tools that show how a file was read:
// it is told what every item received and where, and where each statement
// left its last record. None is installed unless a program asks for one; the
// reader then pays one predictable branch per item and per statement end.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// What an item of a read statement received.
enum class ItemReceipt : std::uint8_t {
  VALUE,          // the text of a value of its own
  NULL_VALUE,     // a null value: the item keeps its contents
  SLASHED,        // nothing: a slash has ended the statement's values
  REPEATED_COPY,  // one more copy of the value of an r*c (of r*: empty text, a null value again)
};

struct ItemRead {
  std::int32_t index = 0;  // the item's place in its statement, from 0
  ItemReceipt receipt = ItemReceipt::VALUE;
  // The value's text as the reader keeps it (at most TOKEN_CAPACITY bytes;
  // the contents of a quoted or parenthesised value); valid during the call.
  std::string_view text;
  // Where the value stands in the file, as in the reader's reports; 0 for a
  // slashed item.
  std::int64_t line = 0;
  std::int64_t column = 0;
};

struct StatementEnd {
  // Whether the rest of the last record was skipped; when a record end has
  // ended the last value, nothing is.
  bool restSkipped = false;
  // Where the skipped rest began (0 when nothing was skipped).
  std::int64_t line = 0;
  std::int64_t column = 0;
};

struct ReadObserver {
  // Told of each item before its value is converted, so an item whose value
  // then fails is told too.
  void (*itemRead)(void* context, const ItemRead& item) = nullptr;
  void (*statementEnded)(void* context, const StatementEnd& end) = nullptr;
  void* context = nullptr;
};

// Observes every read statement from now on; null removes the observer. The
// observer must stay valid while it is installed.
void observeListReads(const ReadObserver* observer);

}  // namespace textio
