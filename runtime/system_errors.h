// How the portable failure causes of the platform layer become run-time
// error numbers: one mapping for opening a file, one for writing or cutting
// it. Reading has a single number (6500).
#pragma once

#include "runtime/error_table.h"
#include "runtime/platform/platform.h"

namespace runtime {

RunTimeError openFailure(platform::FailureCause cause);
RunTimeError writeFailure(platform::FailureCause cause);

}  // namespace runtime
