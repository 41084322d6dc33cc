// The in-process test platform: the in-process table of the run-time, with
// the entries overridden that record or fail calls as the active
// FakePlatform asks.
#include "tests/support/fake_platform.h"

#include <algorithm>

#include "runtime/in_process_run.h"

namespace testsupport {

namespace {

using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::systemPlatform;

using runtime::platform::Outcome;

// Connects the entries of the platform table, which are free functions, with the settings and
// counters of the current test. They reach these through the active pointer, so a FakePlatform has
// to exist while the table is in use, and only one at a time. Each entry records the call or
// injects its failure first and otherwise passes the call on to the real services.
FakePlatform* active = nullptr;
const runtime::platform::PlatformServices IN_PROCESS_SERVICES = runtime::inProcessServices();
// Advances only while failingWrite is set, so writes made before a test sets it are not counted.
int writeIndex = 0;

Outcome<runtime::platform::FileIdentity> handleIdentity(FileHandle handle) {
  // Only standard input with a file name set is redirected; other handles keep the in-process
  // answer.
  if (handle == runtime::platform::STANDARD_INPUT && !active->standardInputFile.empty()) {
    return systemPlatform().probeFileIdentity(active->standardInputFile.c_str());
  }
  return IN_PROCESS_SERVICES.handleIdentity(handle);
}

Outcome<FileHandle> openFile(const char* name, runtime::platform::AccessMode access,
                             runtime::platform::Disposition disposition) {
  const auto& refused = active->refusedAccesses;
  if (std::find(refused.begin(), refused.end(), access) != refused.end()) {
    return {runtime::platform::NO_HANDLE, active->refusedOpenCause};
  }
  return systemPlatform().openFile(name, access, disposition);
}

Outcome<std::int32_t> readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity) {
  if (active->failRead) return {0, FailureCause::OTHER};
  return systemPlatform().readFile(handle, buffer, capacity);
}

Outcome<std::int32_t> writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count) {
  // Records the size asked for, before the failure check, so a failing write is listed too.
  active->writeSizes.push_back(count);
  if (active->failingWrite && *active->failingWrite == writeIndex++) {
    // Caps the partial write at the request: with 64 bytes allowed, a write of 10 reports 10.
    const std::int32_t partial = std::min(count, active->writtenBeforeFailure);
    if (partial > 0) systemPlatform().writeFile(handle, bytes, partial);
    return {partial, active->writeFailureCause};
  }
  return systemPlatform().writeFile(handle, bytes, count);
}

FailureCause truncateAtPosition(FileHandle handle) {
  ++active->truncations;
  if (active->failTruncation) return FailureCause::ACCESS;
  return systemPlatform().truncateAtPosition(handle);
}

FailureCause lockForWriting(FileHandle handle) {
  ++active->locksAsked;
  if (active->whileWaitingForTheLock) active->whileWaitingForTheLock();
  return systemPlatform().lockForWriting(handle);
}

void* obtainMemory(std::size_t size) { return active->memoryExhausted ? nullptr : systemPlatform().obtainMemory(size); }

Outcome<runtime::platform::ThreadHandle> startThread(void (*body)(void*), void* argument) {
  // A limit of 2 lets the starts at counts 0 and 1 through and refuses the third; a limit of 0
  // refuses the first.
  if (active->threadStartsAllowed && active->threadsStarted >= *active->threadStartsAllowed) {
    return {0, FailureCause::OTHER};
  }
  const auto started = systemPlatform().startThread(body, argument);
  if (started.succeeded()) ++active->threadsStarted;
  return started;
}

std::int32_t processorCount() { return active->processors.value_or(systemPlatform().processorCount()); }

runtime::platform::PlatformServices fakeServices() {
  // Starts from the in-process table, so entries not replaced below keep its behaviour.
  runtime::platform::PlatformServices services = runtime::inProcessServices();
  services.handleIdentity = handleIdentity;
  services.openFile = openFile;
  services.readFile = readFile;
  services.writeFile = writeFile;
  services.truncateAtPosition = truncateAtPosition;
  services.lockForWriting = lockForWriting;
  services.obtainMemory = obtainMemory;
  services.startThread = startThread;
  services.processorCount = processorCount;
  return services;
}

}  // namespace

const runtime::platform::PlatformServices FakePlatform::SERVICES = fakeServices();

FakePlatform::FakePlatform() {
  // Set before the table is installed, since its functions dereference active; the destructor
  // undoes the two steps in reverse.
  active = this;
  writeIndex = 0;
  runtime::platform::installPlatform(&SERVICES);
}

FakePlatform::~FakePlatform() {
  runtime::platform::installPlatform(nullptr);
  active = nullptr;
}

std::optional<int> runInRunTime(FakePlatform& platform, const std::function<void()>& body) {
  runtime::InProcessRun run = runtime::runInProcess(body);
  // Appended, so several runs under one platform add up their output.
  platform.standardOutput += run.standardOutput;
  platform.standardError += run.standardError;
  return run.endStatus;
}

}  // namespace testsupport
