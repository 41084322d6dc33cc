// The table's services: the run-time's in-process table, with the entries
// overridden that point every name at the checked file and refuse every
// change to it. A refused open fails as the system would fail it for a file
// it may not write, so the run-time tries the next access and ends with
// reading; a file it cannot read gives the run-time's own report.
#include "lagcheck/reading/read_only_platform.h"

#include <utility>

#include "runtime/in_process_run.h"
#include "runtime/platform/platform.h"

namespace lagcheck {
namespace {

using runtime::platform::AccessMode;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::FileIdentity;
using runtime::platform::Outcome;
using runtime::platform::systemPlatform;

// The file being checked; runs never overlap.
const std::string* checkedPath = nullptr;

const char* checkedFile(const char* /*name*/) { return checkedPath->c_str(); }

Outcome<FileIdentity> probeFileIdentity(const char* name) {
  return systemPlatform().probeFileIdentity(checkedFile(name));
}

bool nameExists(const char* name) { return systemPlatform().nameExists(checkedFile(name)); }

Outcome<FileHandle> openFile(const char* name, AccessMode access, Disposition disposition) {
  // A file that is not there is never made; the check before the run has
  // said that it is missing.
  if (disposition == Disposition::CREATE_NEW) return {runtime::platform::NO_HANDLE, FailureCause::NOT_FOUND};
  const auto reading = systemPlatform().openFile(checkedFile(name), AccessMode::READ, disposition);
  if (access == AccessMode::READ || !reading.succeeded()) return reading;
  // Refused as the system refuses a file it may not write; a name it refuses
  // even for reading (a folder, for one) keeps the system's own cause.
  systemPlatform().closeFile(reading.value);
  return {runtime::platform::NO_HANDLE, FailureCause::ACCESS};
}

Outcome<std::int32_t> writeFile(FileHandle /*handle*/, const unsigned char* /*bytes*/, std::int32_t /*count*/) {
  return {0, FailureCause::ACCESS};
}

FailureCause truncateAtPosition(FileHandle /*handle*/) { return FailureCause::ACCESS; }

// The reading touches no lag table.
void preferLargePages(void* /*start*/, std::size_t /*size*/) {}

runtime::platform::PlatformServices readOnlyServices() {
  runtime::platform::PlatformServices services = runtime::inProcessServices();
  services.probeFileIdentity = probeFileIdentity;
  services.nameExists = nameExists;
  services.openFile = openFile;
  services.writeFile = writeFile;
  services.truncateAtPosition = truncateAtPosition;
  services.preferLargePages = preferLargePages;
  return services;
}

const runtime::platform::PlatformServices READ_ONLY_SERVICES = readOnlyServices();

}  // namespace

ReadOnlyRun runReadOnly(const std::string& path, const std::function<void()>& body) {
  checkedPath = &path;
  runtime::platform::installPlatform(&READ_ONLY_SERVICES);
  runtime::InProcessRun run = runtime::runInProcess(body);
  runtime::platform::installPlatform(nullptr);
  checkedPath = nullptr;
  return ReadOnlyRun{run.endStatus, std::move(run.standardError)};
}

}  // namespace lagcheck
