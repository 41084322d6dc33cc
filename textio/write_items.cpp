// The items of a write statement and the walk through them.
#include "textio/write_items.h"

#include <algorithm>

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
  lastKind = kind;
}

// Doubles the room, as a vector would; what was stored moves along.
[[gnu::noinline]] void WriteItems::growReals() {
  const std::size_t stored = realCount();
  const std::size_t room = static_cast<std::size_t>(realsLimit - realsBegin);
  constexpr std::size_t MOST = static_cast<std::size_t>(-1) / sizeof(double);
  const std::size_t wanted = room == 0 ? 1024 : room > MOST / 2 ? MOST : 2 * room;
  // Room for more than the address space is memory that cannot be had.
  if (room == MOST) runtime::obtainMemory(static_cast<std::size_t>(-1));
  auto* grown = static_cast<double*>(runtime::obtainMemory(wanted * sizeof(double)));
  std::copy(realsBegin, realsEnd, grown);
  runtime::releaseMemory(realsBegin);
  realsBegin = grown;
  realsEnd = grown + stored;
  realsLimit = grown + wanted;
}

void WriteItems::clear() {
  runs.clear();
  integers.clear();
  realsEnd = realsBegin;
  lastKind = ItemKind::NONE;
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
