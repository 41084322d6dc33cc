// The items of a write statement and the walk through them.
#include "textio/format/internal/write_items.h"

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

void WriteItems::addMatrixRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order,
                               EditedFields edited) {
  if (order < 1) return;
  runs.push_back(ItemRun{ItemKind::MATRIX_ROWS, count(), matrices.size()});
  matrices.push_back(MatrixRows{matrix, leadingDimension, order, edited});
  matrixItems += matrices.back().count();
  // The next real, copied, starts a run of its own.
  lastKind_ = ItemKind::MATRIX_ROWS;
}

void WriteItems::clear() {
  runs.clear();
  integers.clear();
  reals.clear();
  matrices.clear();
  matrixItems = 0;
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
  if (leftInRun(items, cursor) == 0) return false;
  const ItemKind kind = items.runs[cursor.run].kind;
  return kind == ItemKind::REAL || kind == ItemKind::MATRIX_ROWS;
}

}  // namespace textio
