// Helper threads through the platform layer.
#include "runtime/threads.h"

namespace runtime {

namespace {
// Passes thread work to the platform layer and keeps the one stop function that stopHelpers calls
// when the run ends.
void (*helperStop)() = nullptr;
}

bool startHelperThread(void (*body)(void*), void* argument, HelperThread& thread) {
  const auto started = platform::activePlatform().startThread(body, argument);
  // On failure the caller's handle is left untouched.
  if (!started.succeeded()) return false;
  thread = started.value;
  return true;
}

void joinHelperThread(HelperThread thread) { platform::activePlatform().joinThread(thread); }

std::int32_t processorCount() {
  const std::int32_t count = platform::activePlatform().processorCount();
  return count > 0 ? count : 1;
}

void setHelperStop(void (*stop)()) { helperStop = stop; }

void stopHelpers() {
  // Cleared before the call, so a repeated stopHelpers, even from inside stop, finds null and does
  // nothing.
  void (*stop)() = helperStop;
  helperStop = nullptr;
  if (stop != nullptr) stop();
}
}  // namespace runtime
