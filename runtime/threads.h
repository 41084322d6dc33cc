// Threads beside the main one, for work that the main thread would otherwise
// do itself: a thread that cannot be started is no error, the work goes on
// with the threads there are. Only the main thread runs statements and ends
// the run; helper threads compute and hand their results over, under the
// lock and conditions below. Only the main thread starts and joins threads.
#pragma once

#include <cstdint>
#include <mutex>

#include "runtime/platform/platform.h"
#include "runtime/platform/thread_sync.h"

namespace runtime {

using HelperThread = platform::ThreadHandle;

// Starts a thread that runs body(argument); false when none can be started.
bool startHelperThread(void (*body)(void*), void* argument, HelperThread& thread);

// Waits until the thread's body has returned.
void joinHelperThread(HelperThread thread);

// The number of processors the run may use, at least 1.
std::int32_t processorCount();

// How to stop the helper threads that work beside the statements, if any
// are running: the exit sequence calls it first, so that nothing a helper
// does overlaps the end of the run. Null when there are none.
void setHelperStop(void (*stop)());

// Stops them, once; the exit sequence's first step.
void stopHelpers();

// A lock for what a helper shares with the main thread, usable with
// std::lock_guard and std::unique_lock. It stands where a std::mutex would:
// the threads library of some systems makes a standard mutex or condition
// variable on first use, and its lock throws when memory is short; these
// are the system's own objects and neither allocate nor fail.
class HelperLock {
 public:
  HelperLock() { platform::prepareLock(storage_); }
  HelperLock(const HelperLock&) = delete;
  HelperLock& operator=(const HelperLock&) = delete;
  void lock() { platform::acquireLock(storage_); }
  void unlock() { platform::releaseLock(storage_); }

 private:
  friend class HelperCondition;
  platform::LockStorage storage_;
};

// A condition that threads wait for under a HelperLock.
class HelperCondition {
 public:
  HelperCondition() { platform::prepareCondition(storage_); }
  HelperCondition(const HelperCondition&) = delete;
  HelperCondition& operator=(const HelperCondition&) = delete;

  // Waits, with the lock held, until the predicate holds.
  template <typename Predicate>
  void wait(std::unique_lock<HelperLock>& held, Predicate done) {
    while (!done()) platform::waitForCondition(storage_, held.mutex()->storage_);
  }
  void notifyOne() { platform::signalCondition(storage_); }
  void notifyAll() { platform::broadcastCondition(storage_); }

 private:
  platform::ConditionStorage storage_;
};

}  // namespace runtime
