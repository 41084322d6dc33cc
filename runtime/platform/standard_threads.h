// Threads of the platform files on std::thread. Starting, running and
// joining are the same on every system; each platform file says only which
// processor a new thread should go to and how it gets there. Included by the
// platform files alone.
#pragma once

#include <exception>
#include <thread>

#include "runtime/platform/platform.h"

namespace runtime::platform {

// Starts a thread that first runs place(processor), then body(argument).
// Fails with cause OTHER when the system refuses another thread, or has no
// memory for it.
template <typename Processor, void (*place)(Processor)>
Outcome<ThreadHandle> startStandardThread(void (*body)(void*), void* argument, Processor processor) {
  try {
    auto* thread = new std::thread([body, argument, processor] {
      place(processor);
      body(argument);
    });
    return {reinterpret_cast<ThreadHandle>(thread)};
  } catch (const std::exception&) {
    return {ThreadHandle{}, FailureCause::OTHER};
  }
}

// Waits until the thread's body has returned, then releases the thread.
inline void joinStandardThread(ThreadHandle handle) {
  auto* thread = reinterpret_cast<std::thread*>(handle);
  if (thread->joinable()) thread->join();
  delete thread;
}

}  // namespace runtime::platform
