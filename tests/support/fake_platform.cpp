// The in-process test platform: delegates to the system's services and
// records or fails calls as the active FakePlatform asks.
#include "tests/support/fake_platform.h"

#include <algorithm>

#include "runtime/termination.h"
#include "runtime/units.h"

namespace testsupport {

namespace {

using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::systemPlatform;

FakePlatform* active = nullptr;
FailureCause injectedCause = FailureCause::OTHER;
bool injectedLast = false;
int writeIndex = 0;

bool injectFailure(FailureCause cause) {
  injectedCause = cause;
  injectedLast = true;
  return false;
}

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

bool probeFileIdentity(const char* name, runtime::platform::FileIdentity* identity) {
  injectedLast = false;
  return systemPlatform().probeFileIdentity(name, identity);
}

bool handleIdentity(FileHandle handle, runtime::platform::FileIdentity* identity) {
  if (handle == runtime::platform::STANDARD_INPUT && !active->standardInputFile.empty()) {
    return systemPlatform().probeFileIdentity(active->standardInputFile.c_str(), identity);
  }
  if (isStandardHandle(handle)) handle = systemPlatform().standardHandle(static_cast<int>(handle));
  return systemPlatform().handleIdentity(handle, identity);
}

bool nameExists(const char* name) { return systemPlatform().nameExists(name); }

bool openFile(const char* name, runtime::platform::AccessMode access, runtime::platform::Disposition disposition,
              FileHandle* handle) {
  const auto& refused = active->refusedAccesses;
  if (std::find(refused.begin(), refused.end(), access) != refused.end()) {
    return injectFailure(active->refusedOpenCause);
  }
  injectedLast = false;
  return systemPlatform().openFile(name, access, disposition, handle);
}

bool readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity, std::int32_t* count) {
  if (active->failRead) return injectFailure(FailureCause::OTHER);
  injectedLast = false;
  return systemPlatform().readFile(handle, buffer, capacity, count);
}

bool writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count, std::int32_t* written) {
  active->writeSizes.push_back(count);
  if (active->failingWrite && *active->failingWrite == writeIndex++) {
    const std::int32_t partial = std::min(count, active->writtenBeforeFailure);
    std::int32_t ignored = 0;
    if (partial > 0) systemPlatform().writeFile(handle, bytes, partial, &ignored);
    *written = partial;
    return injectFailure(active->writeFailureCause);
  }
  injectedLast = false;
  return systemPlatform().writeFile(handle, bytes, count, written);
}

bool seekFile(FileHandle handle, std::int64_t offset, runtime::platform::SeekOrigin origin, std::int64_t* position) {
  injectedLast = false;
  return systemPlatform().seekFile(handle, offset, origin, position);
}

bool truncateAtPosition(FileHandle handle) {
  ++active->truncations;
  if (active->failTruncation) return injectFailure(FailureCause::ACCESS);
  injectedLast = false;
  return systemPlatform().truncateAtPosition(handle);
}

void closeFile(FileHandle handle) { systemPlatform().closeFile(handle); }

FailureCause lastFailureCause() { return injectedLast ? injectedCause : systemPlatform().lastFailureCause(); }

void* obtainMemory(std::size_t size) { return active->memoryExhausted ? nullptr : systemPlatform().obtainMemory(size); }

void releaseMemory(void* memory) { systemPlatform().releaseMemory(memory); }
void preferLargePages(void* start, std::size_t size) { systemPlatform().preferLargePages(start, size); }

void prepareFloatingPoint() { systemPlatform().prepareFloatingPoint(); }

void exitProcess(int status) { throw ProcessExit{status}; }

}  // namespace

const runtime::platform::PlatformServices FakePlatform::SERVICES{
    standardHandle, writeStandard, probeFileIdentity, handleIdentity,       nameExists,  openFile,
    readFile,       writeFile,     seekFile,          truncateAtPosition,   closeFile,   lastFailureCause,
    obtainMemory,   releaseMemory, preferLargePages,  prepareFloatingPoint, exitProcess,
};

FakePlatform::FakePlatform() {
  active = this;
  writeIndex = 0;
  injectedLast = false;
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
