// Runs of the run-time that stay inside their process: lagcheck reads a
// file through them, tests and fuzz targets run statements through them.
// Such a run works on a platform table built from inProcessServices, with
// single entries overridden by the caller, and ends where the process
// would end by returning from runInProcess. The program itself never runs
// this way: its runs end the process.
#pragma once

#include <optional>
#include <string>

#include "runtime/platform/platform.h"

namespace runtime {

// How a run inside the process ended: the status it would have ended the
// process with (none when the body returned), and what it wrote to its
// standard output and error.
struct InProcessRun {
  std::optional<int> endStatus;
  std::string standardOutput;
  std::string standardError;
};

// The system table with the entries that keep a run inside the process
// replaced: the process keeps its own standard descriptors and signal
// actions, the standard handles are the descriptor numbers 0 to 2, what is
// written to standard output and error is captured for the run in
// progress, and the end of the process returns from runInProcess.
platform::PlatformServices inProcessServices();

// Prepares a fresh run-time, runs body(context) and then closes the units
// it left connected, as the end of a run would. The table in use must be
// built from inProcessServices. Runs never overlap.
InProcessRun runInProcess(void (*body)(void*), void* context);

template <typename Body>
InProcessRun runInProcess(const Body& body) {
  return runInProcess([](void* context) { (*static_cast<const Body*>(context))(); },
                      const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace runtime
