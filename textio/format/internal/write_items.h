// The items of a write statement: copies of their values, kept by kind in
// arrays of their own so that a run of reals lies in one piece, and their
// call order as runs of one kind. Only a change of kind records anything
// beyond the value, so an item costs one store in the common case. A block
// of a matrix given as real items, row by row, is one run that refers to the
// matrix instead of copying its values, with its fields if they come edited.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/memory.h"
#include "textio/format/edited_fields.h"

namespace textio {

enum class ItemKind : std::uint8_t { INTEGER, REAL, MATRIX_ROWS, NONE };

// A stretch of items of one kind in call order, from its first item to the
// first item of the next run. Runs of integers and of reals alternate; every
// block of a matrix is a run of its own, whose matrix is the source-th.
struct ItemRun {
  ItemKind kind;
  std::size_t firstItem;
  std::size_t source = 0;
};

// The leading order by order block of a column-major matrix, read row by row
// as real items: item q is element (q / order, q % order), counted from 0.
struct MatrixRows {
  const double* matrix;
  std::int32_t leadingDimension;
  std::int32_t order;
  EditedFields edited;

  std::size_t count() const { return static_cast<std::size_t>(order) * static_cast<std::size_t>(order); }
  double at(std::size_t item) const {
    const auto columns = static_cast<std::size_t>(order);
    return matrix[item / columns + static_cast<std::size_t>(leadingDimension) * (item % columns)];
  }
};

struct WriteItems {
  runtime::RunTimeVector<ItemRun> runs;
  runtime::RunTimeVector<std::int32_t> integers;
  runtime::RunTimeVector<double> reals;
  runtime::RunTimeVector<MatrixRows> matrices;
  std::size_t matrixItems = 0;

  std::size_t count() const { return integers.size() + reals.size() + matrixItems; }

  void addInteger(std::int32_t value) {
    noteKind(ItemKind::INTEGER);
    integers.push_back(value);
  }

  void addReal(double value) {
    noteKind(ItemKind::REAL);
    reals.push_back(value);
  }

  // The block as order·order real items; nothing for an order below 1.
  void addMatrixRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order, EditedFields edited);

  void clear();

 private:
  // The kind of the last item, kept apart so that an item of the same kind
  // costs one compare instead of a look into the runs.
  void noteKind(ItemKind kind) {
    if (lastKind_ != kind) startRun(kind);
  }
  void startRun(ItemKind kind);

  ItemKind lastKind_ = ItemKind::NONE;
};

// How far a statement's execution has come through its items.
struct ItemCursor {
  std::size_t run = 0;
  std::size_t takenInRun = 0;
  std::size_t integer = 0;
  std::size_t real = 0;
};

// The items of the cursor's run not yet taken, moving on to the next run when
// this one is used up; none when every item is taken.
std::size_t leftInRun(const WriteItems& items, ItemCursor& cursor);

// Whether the next item is a real, of either kind of run.
bool realComesNext(const WriteItems& items, ItemCursor& cursor);

// The real at the cursor, when realComesNext; a copied value's index moves
// past it, and the caller counts it as taken in the run.
inline double takeReal(const WriteItems& items, ItemCursor& cursor) {
  const ItemRun& run = items.runs[cursor.run];
  if (run.kind == ItemKind::MATRIX_ROWS) return items.matrices[run.source].at(cursor.takenInRun);
  return items.reals[cursor.real++];
}

// The matrix block the cursor's run reads, or null for a run of copied values.
inline const MatrixRows* matrixRowsAt(const WriteItems& items, const ItemCursor& cursor) {
  const ItemRun& run = items.runs[cursor.run];
  return run.kind == ItemKind::MATRIX_ROWS ? &items.matrices[run.source] : nullptr;
}

}  // namespace textio
