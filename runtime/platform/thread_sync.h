// Locks and conditions for the threads of a run, on the operating system's
// own objects: POSIX mutexes and condition variables, Windows slim
// reader/writer locks and condition variables. Once prepared, none of them
// allocates or fails, where a standard mutex on a threads library that
// makes its objects on first use can meet a lack of memory there and
// throw. Defined by the platform files beside the table.
#pragma once

namespace runtime::platform {

// Room and alignment for the system's object; prepareLock and
// prepareCondition make the bytes one, before any thread uses it.
struct alignas(16) LockStorage {
  unsigned char bytes[64];
};
struct alignas(16) ConditionStorage {
  unsigned char bytes[64];
};

void prepareLock(LockStorage& lock);
void acquireLock(LockStorage& lock);
void releaseLock(LockStorage& lock);

void prepareCondition(ConditionStorage& condition);
// Releases the lock, which the caller holds, waits until the condition is
// signalled (or the system wakes the caller for no reason), and holds the
// lock again.
void waitForCondition(ConditionStorage& condition, LockStorage& lock);
// Wakes one thread that waits for the condition, if any does.
void signalCondition(ConditionStorage& condition);
// Wakes every thread that waits for the condition.
void broadcastCondition(ConditionStorage& condition);

}  // namespace runtime::platform
