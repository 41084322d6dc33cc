// How the portable failure causes of the platform layer become run-time
// error numbers: one mapping for opening a file, one for writing or cutting
// it. Reading has a single number (6500).
#pragma once

#include "runtime/error_table.h"
#include "runtime/platform/platform.h"

namespace runtime {

// The number of an open refused for the cause, as the attempt with the
// disposition met it.
RunTimeError openFailure(platform::FailureCause cause, platform::Disposition disposition);
RunTimeError writeFailure(platform::FailureCause cause);

}  // namespace runtime
