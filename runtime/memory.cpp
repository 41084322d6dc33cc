// Memory through the platform layer, with exhaustion raised as error 6700.
#include "runtime/memory.h"

#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"

namespace runtime {

// Forwards memory requests to the platform table in use, turning a null result into a run-time
// error and ignoring a null release.
void* obtainMemory(std::size_t size) {
  void* memory = platform::activePlatform().obtainMemory(size);
  if (memory == nullptr) {
    // Set before the raise, so that the report carries no statement kind.
    setStatementKind(StatementKind::NONE);
    raiseRunTimeError(RunTimeError::OUT_OF_MEMORY);
  }
  return memory;
}

void releaseMemory(void* memory) {
  if (memory != nullptr) platform::activePlatform().releaseMemory(memory);
}

void preferLargePages(void* start, std::size_t size) { platform::activePlatform().preferLargePages(start, size); }

}  // namespace runtime
