// The start records of the threads of the platform files: a fixed table of
// slots, so that starting a thread allocates nothing and throws nothing. A
// slot holds what the new thread runs and the system's handle of it, from
// the start until the join; the handle a caller gets is the slot's index.
// Included by the platform files alone.
#pragma once

#include <cstdint>

#include "runtime/platform/platform.h"

namespace runtime::platform {

// More threads than a run ever asks for: a run starts at most one per band
// of rows and one editor of fields. A start finds every slot taken only when
// the caller has that many running, and then fails like a refused start.
inline constexpr int THREAD_SLOTS = 32;

// The stack of every thread of a run. Its bodies, the product kernels and
// the field editing with its exact fallback, use a few kilobytes of it
// (measured on the largest tables: 5.3 KiB in the release build, 11 KiB in
// the sanitizer build); the rest is margin.
inline constexpr std::size_t THREAD_STACK_BYTES = std::size_t{256} * 1024;

template <typename SystemThread, typename Placement>
struct ThreadSlot {
  SystemThread thread{};
  void (*body)(void*) = nullptr;
  void* argument = nullptr;
  Placement placement{};
  bool taken = false;
};

// The slots of one platform file. Only the main thread starts and joins
// threads, so the slots need no lock; a new thread reads its own slot,
// written before the system call that starts it.
template <typename SystemThread, typename Placement>
class ThreadSlots {
 public:
  using Slot = ThreadSlot<SystemThread, Placement>;

  // A free slot holding the body, or null when all are taken.
  Slot* take(void (*body)(void*), void* argument) {
    for (Slot& slot : slots_) {
      if (!slot.taken) {
        slot = Slot{};
        slot.body = body;
        slot.argument = argument;
        slot.taken = true;
        return &slot;
      }
    }
    return nullptr;
  }

  ThreadHandle handleOf(const Slot& slot) const { return static_cast<ThreadHandle>(&slot - slots_); }
  Slot& slotOf(ThreadHandle handle) { return slots_[handle]; }
  static void release(Slot& slot) { slot.taken = false; }

 private:
  Slot slots_[THREAD_SLOTS];
};

}  // namespace runtime::platform
