// The in-process table's own entries and the one way to run inside the
// process: the end of the process is thrown past the run-time back to
// runInProcess, and nothing but runInProcess catches it.
#include "runtime/in_process_run.h"

#include "runtime/start_up.h"
#include "runtime/units.h"

namespace runtime {

namespace {

using platform::FileHandle;
using platform::systemPlatform;

struct RunEnded {
  int status;
};

InProcessRun* running = nullptr;

void keepTheProcessAsItIs() {}

FileHandle standardDescriptor(int descriptor) { return descriptor; }

bool isStandardDescriptor(FileHandle handle) {
  return handle >= platform::STANDARD_INPUT && handle <= platform::STANDARD_ERROR;
}

void captureStandard(FileHandle handle, const char* bytes, std::size_t count) {
  if (running == nullptr) return;
  if (handle == platform::STANDARD_OUTPUT) running->standardOutput.append(bytes, count);
  if (handle == platform::STANDARD_ERROR) running->standardError.append(bytes, count);
}

// A standard channel is the file behind the process's own handle.
platform::Outcome<platform::FileIdentity> handleIdentity(FileHandle handle) {
  if (isStandardDescriptor(handle)) handle = systemPlatform().standardHandle(static_cast<int>(handle));
  return systemPlatform().handleIdentity(handle);
}

void endRun(int status) { throw RunEnded{status}; }

}  // namespace

platform::PlatformServices inProcessServices() {
  platform::PlatformServices services = systemPlatform();
  services.prepareProcess = keepTheProcessAsItIs;
  services.standardHandle = standardDescriptor;
  services.writeStandard = captureStandard;
  services.handleIdentity = handleIdentity;
  services.exitProcess = endRun;
  return services;
}

InProcessRun runInProcess(void (*body)(void*), void* context) {
  InProcessRun run;
  running = &run;
  prepareRunTime();
  try {
    body(context);
    closeAllUnits();
  } catch (const RunEnded& ended) {
    run.endStatus = ended.status;
  }
  running = nullptr;
  return run;
}

}  // namespace runtime
