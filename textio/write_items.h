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

  std::size_t count() const { return integers.size() + realCount(); }
  std::size_t realCount() const { return static_cast<std::size_t>(realsEnd - realsBegin); }
  const double* reals() const { return realsBegin; }

  void addInteger(std::int32_t value) {
    noteKind(ItemKind::INTEGER);
    integers.push_back(value);
  }

  // Every probability of a lag record passes here: the common case is one
  // compare, one store and one step of a pointer.
  void addReal(double value) {
    noteKind(ItemKind::REAL);
    if (realsEnd == realsLimit) growReals();
    *realsEnd++ = value;
  }

  void clear();

 private:
  void noteKind(ItemKind kind) {
    if (lastKind != kind) startRun(kind);
  }
  void startRun(ItemKind kind);
  void growReals();

  // The reals are kept by hand rather than in a vector, whose append the
  // compiler does not bring down to a store and a step.
  double* realsBegin = nullptr;
  double* realsEnd = nullptr;
  double* realsLimit = nullptr;
  ItemKind lastKind = ItemKind::NONE;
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
