// The in-process test platform: delegates to the system's services and
// records or fails calls as the active FakePlatform asks.
#include "tests/support/fake_platform.h"

#include <algorithm>

#include "runtime/start_up.h"
#include "runtime/units.h"

namespace testsupport {

namespace {

using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::systemPlatform;

using runtime::platform::Outcome;

FakePlatform* active = nullptr;
int writeIndex = 0;

// The test process keeps its own standard channels and signal actions.
void prepareProcess() {}

// The standard handles are their descriptor numbers here, whatever handles
// the system uses, so that writeStandard can tell the channels apart.
FileHandle standardHandle(int descriptor) { return descriptor; }

bool isStandardHandle(FileHandle handle) {
  return handle >= runtime::platform::STANDARD_INPUT && handle <= runtime::platform::STANDARD_ERROR;
}

void writeStandard(FileHandle handle, const char* bytes, std::size_t count) {
  if (handle == runtime::platform::STANDARD_OUTPUT) active->standardOutput.append(bytes, count);
  if (handle == runtime::platform::STANDARD_ERROR) active->standardError.append(bytes, count);
}

Outcome<runtime::platform::FileIdentity> probeFileIdentity(const char* name) {
  return systemPlatform().probeFileIdentity(name);
}

Outcome<runtime::platform::FileIdentity> handleIdentity(FileHandle handle) {
  if (handle == runtime::platform::STANDARD_INPUT && !active->standardInputFile.empty()) {
    return systemPlatform().probeFileIdentity(active->standardInputFile.c_str());
  }
  if (isStandardHandle(handle)) handle = systemPlatform().standardHandle(static_cast<int>(handle));
  return systemPlatform().handleIdentity(handle);
}

bool nameExists(const char* name) { return systemPlatform().nameExists(name); }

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
  active->writeSizes.push_back(count);
  if (active->failingWrite && *active->failingWrite == writeIndex++) {
    const std::int32_t partial = std::min(count, active->writtenBeforeFailure);
    if (partial > 0) systemPlatform().writeFile(handle, bytes, partial);
    return {partial, active->writeFailureCause};
  }
  return systemPlatform().writeFile(handle, bytes, count);
}

Outcome<std::int64_t> seekFile(FileHandle handle, std::int64_t offset, runtime::platform::SeekOrigin origin) {
  return systemPlatform().seekFile(handle, offset, origin);
}

FailureCause truncateAtPosition(FileHandle handle) {
  ++active->truncations;
  if (active->failTruncation) return FailureCause::ACCESS;
  return systemPlatform().truncateAtPosition(handle);
}

void closeFile(FileHandle handle) { systemPlatform().closeFile(handle); }

void* obtainMemory(std::size_t size) { return active->memoryExhausted ? nullptr : systemPlatform().obtainMemory(size); }

void releaseMemory(void* memory) { systemPlatform().releaseMemory(memory); }
void preferLargePages(void* start, std::size_t size) { systemPlatform().preferLargePages(start, size); }

void prepareFloatingPoint() { systemPlatform().prepareFloatingPoint(); }

Outcome<runtime::platform::ThreadHandle> startThread(void (*body)(void*), void* argument) {
  if (active->threadStartsAllowed && active->threadsStarted >= *active->threadStartsAllowed) {
    return {0, FailureCause::OTHER};
  }
  const auto started = systemPlatform().startThread(body, argument);
  if (started.succeeded()) ++active->threadsStarted;
  return started;
}

void joinThread(runtime::platform::ThreadHandle thread) { systemPlatform().joinThread(thread); }

std::int32_t processorCount() { return active->processors.value_or(systemPlatform().processorCount()); }

void exitProcess(int status) { throw ProcessExit{status}; }

}  // namespace

const runtime::platform::PlatformServices FakePlatform::SERVICES{
    .prepareProcess = prepareProcess,
    .standardHandle = standardHandle,
    .writeStandard = writeStandard,
    .probeFileIdentity = probeFileIdentity,
    .handleIdentity = handleIdentity,
    .nameExists = nameExists,
    .openFile = openFile,
    .readFile = readFile,
    .writeFile = writeFile,
    .seekFile = seekFile,
    .truncateAtPosition = truncateAtPosition,
    .closeFile = closeFile,
    .obtainMemory = obtainMemory,
    .releaseMemory = releaseMemory,
    .preferLargePages = preferLargePages,
    .prepareFloatingPoint = prepareFloatingPoint,
    .startThread = startThread,
    .joinThread = joinThread,
    .processorCount = processorCount,
    .exitProcess = exitProcess,
};

FakePlatform::FakePlatform() {
  active = this;
  writeIndex = 0;
  runtime::platform::installPlatform(&SERVICES);
}

FakePlatform::~FakePlatform() {
  runtime::platform::installPlatform(nullptr);
  active = nullptr;
}

std::optional<int> runInRunTime(FakePlatform& platform, const std::function<void()>& body) {
  (void)platform;
  runtime::prepareRunTime();
  try {
    body();
    // What the body left connected is closed as a run's end would close it.
    runtime::closeAllUnits();
  } catch (const ProcessExit& exit) {
    return exit.status;
  }
  return std::nullopt;
}

}  // namespace testsupport
