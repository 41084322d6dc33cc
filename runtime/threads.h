// Threads beside the main one, for work that the main thread would otherwise
// do itself: a thread that cannot be started is no error, the work goes on
// with the threads there are. Only the main thread runs statements and ends
// the run; helper threads compute and hand their results over.
#pragma once

#include <cstdint>

#include "runtime/platform/platform.h"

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

}  // namespace runtime
