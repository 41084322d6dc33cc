// Whether a run of lagtable is writing a table file: lagtable holds the
// writers' lock of its output file (runtime/platform/platform.h) from its
// first write until it has closed the file, so a table whose lock is held
// may end anywhere, even on a record's end. The lock is asked about without
// being taken from the run.
#pragma once

#include <string>

namespace lagplot {

// Whether a run holds the writers' lock of the named file now; with wait,
// waits until none does and answers false. A file that cannot be opened,
// or a file system that takes no locks, has no writer that lagplot can
// see: false.
bool tableBeingWritten(const std::string& path, bool wait);

}  // namespace lagplot
