// The table's services. A refused open fails as the system would fail it
// for a file it may not write, so the run-time tries the next access and
// ends with reading; a file it cannot read gives the run-time's own report.
#include "check/reading/read_only_platform.h"

#include <utility>

#include "runtime/platform/platform.h"
#include "runtime/start_up.h"
#include "runtime/units.h"

namespace lagcheck {
namespace {

using runtime::platform::AccessMode;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::FileIdentity;
using runtime::platform::Outcome;
using runtime::platform::SeekOrigin;
using runtime::platform::systemPlatform;

// Thrown where the run would end the process.
struct ProcessEnded {
  int status;
};

// The run in progress; runs never overlap.
struct ActiveRun {
  const std::string* path = nullptr;
  std::string standardOutput;
  std::string standardError;
};

ActiveRun active;

const char* checkedFile(const char* /*name*/) { return active.path->c_str(); }

// lagcheck keeps its own standard channels and signal actions.
void prepareProcess() {}

// The standard handles are their descriptor numbers, so that writeStandard
// can tell the channels apart whatever handles the system uses.
FileHandle standardHandle(int descriptor) { return descriptor; }

void writeStandard(FileHandle handle, const char* bytes, std::size_t count) {
  if (handle == runtime::platform::STANDARD_OUTPUT) active.standardOutput.append(bytes, count);
  if (handle == runtime::platform::STANDARD_ERROR) active.standardError.append(bytes, count);
}

Outcome<FileIdentity> probeFileIdentity(const char* name) {
  return systemPlatform().probeFileIdentity(checkedFile(name));
}

Outcome<FileIdentity> handleIdentity(FileHandle handle) {
  if (handle >= runtime::platform::STANDARD_INPUT && handle <= runtime::platform::STANDARD_ERROR) {
    handle = systemPlatform().standardHandle(static_cast<int>(handle));
  }
  return systemPlatform().handleIdentity(handle);
}

bool nameExists(const char* name) { return systemPlatform().nameExists(checkedFile(name)); }

Outcome<FileHandle> openFile(const char* name, AccessMode access, Disposition disposition) {
  // A file that is not there is never made; the check before the run has
  // said that it is missing.
  if (disposition == Disposition::CREATE_NEW) return {runtime::platform::NO_HANDLE, FailureCause::NOT_FOUND};
  if (access != AccessMode::READ) return {runtime::platform::NO_HANDLE, FailureCause::ACCESS};
  return systemPlatform().openFile(checkedFile(name), access, disposition);
}

Outcome<std::int32_t> readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity) {
  return systemPlatform().readFile(handle, buffer, capacity);
}

Outcome<std::int32_t> writeFile(FileHandle /*handle*/, const unsigned char* /*bytes*/, std::int32_t /*count*/) {
  return {0, FailureCause::ACCESS};
}

Outcome<std::int64_t> seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  return systemPlatform().seekFile(handle, offset, origin);
}

FailureCause truncateAtPosition(FileHandle /*handle*/) { return FailureCause::ACCESS; }

void closeFile(FileHandle handle) { systemPlatform().closeFile(handle); }

void* obtainMemory(std::size_t size) { return systemPlatform().obtainMemory(size); }
void releaseMemory(void* memory) { systemPlatform().releaseMemory(memory); }

// The reading touches no lag table.
void preferLargePages(void* /*start*/, std::size_t /*size*/) {}

void prepareFloatingPoint() { systemPlatform().prepareFloatingPoint(); }

// The reading forms no products, so it starts no thread; the services are
// the system's all the same.
runtime::platform::Outcome<runtime::platform::ThreadHandle> startThread(void (*body)(void*), void* argument) {
  return systemPlatform().startThread(body, argument);
}
void joinThread(runtime::platform::ThreadHandle thread) { systemPlatform().joinThread(thread); }
std::int32_t processorCount() { return systemPlatform().processorCount(); }

void exitProcess(int status) { throw ProcessEnded{status}; }

const runtime::platform::PlatformServices READ_ONLY_SERVICES{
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

// Puts the system table back however the run ends.
class InstalledTable {
 public:
  InstalledTable() { runtime::platform::installPlatform(&READ_ONLY_SERVICES); }
  ~InstalledTable() { runtime::platform::installPlatform(nullptr); }
  InstalledTable(const InstalledTable&) = delete;
  InstalledTable& operator=(const InstalledTable&) = delete;
};

}  // namespace

ReadOnlyRun runReadOnly(const std::string& path, const std::function<void()>& body) {
  active = ActiveRun{&path, {}, {}};
  ReadOnlyRun run;
  {
    const InstalledTable table;
    runtime::prepareRunTime();
    try {
      body();
      // What the body left connected is closed as the end of a run would.
      runtime::closeAllUnits();
    } catch (const ProcessEnded& ended) {
      run.endStatus = ended.status;
    }
  }
  run.standardError = std::move(active.standardError);
  active = ActiveRun{};
  return run;
}

}  // namespace lagcheck
