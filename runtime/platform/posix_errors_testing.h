// The errno values of the POSIX system calls as the portable failure causes
// of the platform layer. Defined by the POSIX platform file and built only
// with it; the one table of the mapping, declared here so that it can be
// tested as a table.
#pragma once

#include "runtime/platform/platform.h"

namespace runtime::platform {

FailureCause causeOfError(int error);

}  // namespace runtime::platform
