// The items of a write statement: copies of their values, kept by kind in
// arrays of their own so that a run of reals lies in one piece, and their
// call order as runs of one kind. Only a change of kind records anything
// beyond the value, so an item costs one store in the common case.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/memory.h"

namespace textio {

enum class ItemKind : std::uint8_t { INTEGER, REAL, NONE };

// A stretch of items of one kind in call order, from its first item to the
// first item of the next run. Runs alternate in kind.
struct ItemRun {
  ItemKind kind;
  std::size_t firstItem;
};

struct WriteItems {
  runtime::RunTimeVector<ItemRun> runs;
  runtime::RunTimeVector<std::int32_t> integers;
  runtime::RunTimeVector<double> reals;

  std::size_t count() const { return integers.size() + reals.size(); }

  void addInteger(std::int32_t value) {
    noteKind(ItemKind::INTEGER);
    integers.push_back(value);
  }

  void addReal(double value) {
    noteKind(ItemKind::REAL);
    reals.push_back(value);
  }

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

bool realComesNext(const WriteItems& items, ItemCursor& cursor);

}  // namespace textio
