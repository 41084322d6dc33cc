// The lock is asked about through a handle of the platform layer of its
// own, open for reading only, and closed again at once. Only regular files
// are opened for it: an open of a pipe would wait for, and then take, the
// bytes its writer means for the reading.
#include "lagplot/reading/writer_lock.h"

#include <filesystem>
#include <system_error>

#include "runtime/platform/platform.h"

namespace lagplot {

bool tableBeingWritten(const std::string& path, bool wait) {
  namespace platform = runtime::platform;
  const platform::PlatformServices& system = platform::systemPlatform();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto opened = system.openFile(path.c_str(), platform::AccessMode::READ, platform::Disposition::OPEN_EXISTING);
  if (!opened.succeeded()) return false;
  const auto held = system.writersLockHeld(opened.value, wait);
  system.closeFile(opened.value);
  return held.succeeded() && held.value;
}

}  // namespace lagplot
