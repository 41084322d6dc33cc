// Selection of the platform table: the system's own, or one a test installed.
#include "runtime/platform/platform.h"

namespace runtime::platform {

namespace {
const PlatformServices* installedServices = nullptr;
}

const PlatformServices& activePlatform() {
  return installedServices != nullptr ? *installedServices : systemPlatform();
}

void installPlatform(const PlatformServices* services) { installedServices = services; }

}  // namespace runtime::platform
