// Every end of a run: the normal stop, the end after an error report, and
// the exit sequence that closes the units still connected.
#pragma once

namespace runtime {

// Makes the exit sequence ready to run once.
void prepareExitSequence();

// Writes "Stop - Program terminated." to standard output and ends with status 0.
[[noreturn]] void stopProgram();

// Stops the helper threads, closes every unit still connected and ends the
// process with the status. Runs once: a second entry does nothing but end
// the process.
[[noreturn]] void runExitSequence(int status);

// Ends the run after a report has been written: the exit sequence with status
// 1, or, when the exit sequence is already closing units, the end of the
// process with the status it was ending with.
[[noreturn]] void endAfterReport();

}  // namespace runtime
