// The helper that edits fields ahead, and the ring of texts it fills. The
// ring holds a whole number of texts, one per block; the helper edits the
// texts in list order and waits while the ring is full, the main thread takes
// them in the same order and waits only when the helper has not got there
// yet. Both block on condition variables. The helper waits until half the
// ring is free again before it goes on, so that it is woken once for several
// texts; it touches nothing but the matrices it reads and the ring. The ring
// is static: starting a helper allocates nothing.
#include "lagtable/fields_ahead.h"

#include <mutex>

#include "runtime/floating_point_traps.h"
#include "runtime/threads.h"
#include "textio/editing/fixed_field_runs.h"
#include "textio/editing/probability_fields.h"

namespace lagtable {

namespace {

using textio::PROBABILITY_FIELD_WIDTH;
using textio::PROBABILITY_FRACTION_DIGITS;

constexpr std::size_t RING_BYTES = std::size_t{1} << 19;
// Fields that make a helper worth starting: about a millisecond of editing.
constexpr std::size_t FIELDS_WORTH_A_HELPER = std::size_t{1} << 17;

alignas(64) char ringText[RING_BYTES];

struct Ahead {
  // Fixed while a helper runs.
  const double* const* matrices = nullptr;
  std::int32_t count = 0;
  std::int32_t leadingDimension = 0;
  std::int32_t order = 0;
  std::size_t fieldsPerText = 0;
  std::int32_t slots = 0;
  bool running = false;
  runtime::HelperThread thread = 0;
  // The main thread holds the next text, given by takeFieldsEditedAhead.
  bool taken = false;

  runtime::HelperLock mutex;
  runtime::HelperCondition edited;
  runtime::HelperCondition released;
  // Guarded by the mutex: each is written under it, by one thread only, and
  // read under it by the other. editedCount is written by the helper,
  // releasedCount by the main thread, which alone reads it without the lock
  // too: a thread reading what only it writes races with nothing.
  std::int32_t editedCount = 0;
  std::int32_t releasedCount = 0;
  bool stopRequested = false;
  bool helperWaiting = false;
  bool mainWaiting = false;
};

Ahead ahead;

char* textOf(std::int32_t index) {
  return ringText + static_cast<std::size_t>(index % ahead.slots) * PROBABILITY_FIELD_WIDTH * ahead.fieldsPerText;
}

void helperBody(void* /*unused*/) {
  runtime::prepareThreadFloatingPoint();
  for (std::int32_t next = 0; next < ahead.count; ++next) {
    {
      std::unique_lock lock(ahead.mutex);
      if (next - ahead.releasedCount >= ahead.slots) {
        ahead.helperWaiting = true;
        ahead.released.wait(lock,
                            [next] { return ahead.stopRequested || next - ahead.releasedCount <= ahead.slots / 2; });
        ahead.helperWaiting = false;
      }
      if (ahead.stopRequested) return;
    }
    textio::formatFixedFieldsByRows(ahead.matrices[next], ahead.leadingDimension, ahead.order, 0, ahead.fieldsPerText,
                                    PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS, textOf(next));
    const std::lock_guard lock(ahead.mutex);
    ahead.editedCount = next + 1;
    if (ahead.mainWaiting) ahead.edited.notifyOne();
  }
}

}  // namespace

void editFieldsAhead(const double* const* matrices, std::int32_t count, std::int32_t leadingDimension,
                     std::int32_t order) {
  stopEditingAhead();
  if (count < 1 || order < 1) return;
  const std::size_t fieldsPerText = static_cast<std::size_t>(order) * static_cast<std::size_t>(order);
  const std::size_t slots = RING_BYTES / (PROBABILITY_FIELD_WIDTH * fieldsPerText);
  if (slots < 2 || fieldsPerText * static_cast<std::size_t>(count) < FIELDS_WORTH_A_HELPER) return;
  if (runtime::processorCount() < 2) return;
  ahead.matrices = matrices;
  ahead.count = count;
  ahead.leadingDimension = leadingDimension;
  ahead.order = order;
  ahead.fieldsPerText = fieldsPerText;
  ahead.slots = static_cast<std::int32_t>(slots);
  ahead.taken = false;
  ahead.editedCount = 0;
  ahead.releasedCount = 0;
  ahead.stopRequested = false;
  ahead.helperWaiting = false;
  ahead.mainWaiting = false;
  runtime::setHelperStop(stopEditingAhead);
  ahead.running = runtime::startHelperThread(helperBody, nullptr, ahead.thread);
  if (!ahead.running) runtime::setHelperStop(nullptr);
}

void stopEditingAhead() {
  if (!ahead.running) return;
  {
    const std::lock_guard lock(ahead.mutex);
    ahead.stopRequested = true;
    ahead.released.notifyOne();
  }
  runtime::joinHelperThread(ahead.thread);
  ahead.running = false;
  ahead.taken = false;
  runtime::setHelperStop(nullptr);
}

textio::EditedFields takeFieldsEditedAhead() {
  if (!ahead.running || ahead.taken) return {};
  const std::int32_t next = ahead.releasedCount;
  if (next >= ahead.count) return {};
  std::unique_lock lock(ahead.mutex);
  if (ahead.editedCount <= next) {
    ahead.mainWaiting = true;
    ahead.edited.wait(lock, [next] { return ahead.editedCount > next; });
    ahead.mainWaiting = false;
  }
  ahead.taken = true;
  return {textOf(next), PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS};
}

void releaseFieldsEditedAhead() {
  if (!ahead.taken) return;
  ahead.taken = false;
  const std::lock_guard lock(ahead.mutex);
  ++ahead.releasedCount;
  if (ahead.helperWaiting && ahead.editedCount - ahead.releasedCount <= ahead.slots / 2) ahead.released.notifyOne();
}

}  // namespace lagtable
