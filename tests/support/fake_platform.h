// A platform table for in-process tests: the run-time's in-process table
// (the real file services of the system, the standard output and error
// captured, the end of the process a return), with every file write
// recorded, and failures that a test can inject into single calls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"

namespace testsupport {

class FakePlatform {
 public:
  using FailureCause = runtime::platform::FailureCause;
  using AccessMode = runtime::platform::AccessMode;

  FakePlatform();   // installs itself
  ~FakePlatform();  // puts the system table back
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  std::string standardOutput;
  std::string standardError;
  // The byte count of every file write, in order.
  std::vector<std::int32_t> writeSizes;
  int truncations = 0;

  // Injected failures. An open attempt with an access in refusedAccesses
  // fails with refusedOpenCause; the write with the given index (0 = first)
  // fails with writeFailureCause after writing writtenBeforeFailure bytes.
  std::vector<AccessMode> refusedAccesses;
  FailureCause refusedOpenCause = FailureCause::ACCESS;
  std::optional<int> failingWrite;
  std::int32_t writtenBeforeFailure = 0;
  FailureCause writeFailureCause = FailureCause::DISK_FULL;
  bool failTruncation = false;
  bool failRead = false;
  bool memoryExhausted = false;
  // Standard input seen as this file (empty: the process's own).
  std::string standardInputFile;
  // Threads: the processor count the run sees (none: the system's), and how
  // many thread starts succeed before every further one is refused (none:
  // all of them); threadsStarted counts the starts that succeeded.
  std::optional<std::int32_t> processors;
  // The writers' lock: how often it was asked for, and what happens while
  // the run waits for it (another run's writing, for one) before the
  // system's lock is taken.
  int locksAsked = 0;
  std::function<void()> whileWaitingForTheLock;
  std::optional<int> threadStartsAllowed;
  int threadsStarted = 0;

 private:
  static const runtime::platform::PlatformServices SERVICES;
};

// Runs the body on a freshly prepared run-time under the fake platform;
// returns the status the run ended with, or nullopt when the body returned
// (the units it left connected are then closed).
std::optional<int> runInRunTime(FakePlatform& platform, const std::function<void()>& body);

}  // namespace testsupport
