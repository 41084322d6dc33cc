// The items of a write statement and the walk through them.
#include "textio/format/write_items.h"

namespace textio {

namespace {

std::size_t runLength(const WriteItems& items, std::size_t run) {
  const auto& runs = items.runs;
  const std::size_t end = run + 1 < runs.size() ? runs[run + 1].firstItem : items.count();
  return end - runs[run].firstItem;
}

}  // namespace

// Out of line: the common item continues the run before it.
[[gnu::noinline]] void WriteItems::startRun(ItemKind kind) {
  runs.push_back(ItemRun{kind, count()});
  lastKind_ = kind;
}

void WriteItems::clear() {
  runs.clear();
  integers.clear();
  reals.clear();
  lastKind_ = ItemKind::NONE;
}

std::size_t leftInRun(const WriteItems& items, ItemCursor& cursor) {
  const auto& runs = items.runs;
  while (cursor.run < runs.size() && cursor.takenInRun == runLength(items, cursor.run)) {
    ++cursor.run;
    cursor.takenInRun = 0;
  }
  return cursor.run < runs.size() ? runLength(items, cursor.run) - cursor.takenInRun : 0;
}

bool realComesNext(const WriteItems& items, ItemCursor& cursor) {
  return leftInRun(items, cursor) > 0 && items.runs[cursor.run].kind == ItemKind::REAL;
}

}  // namespace textio
