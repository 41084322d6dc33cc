// Start-up and every end of a run: the normal stop, the end after an error
// report, the floating-point trap and the exit sequence that closes the units.
#pragma once

#include <cstdint>

namespace runtime {

// Prepares the run (standard handles, floating point, units, trap, exit
// sequence) and runs the driver once. Does not return: the driver ends the
// run through stopProgram or an error report.
[[noreturn]] void startUpRunTime(void (*runDriver)());

// The preparation steps of startUpRunTime without the driver: a fresh run-time
// whose exit sequence has not run. Tests and fuzz targets start from here.
void prepareRunTime();

// Writes "Stop - Program terminated." to standard output and ends with status 0.
[[noreturn]] void stopProgram();

// Closes every unit still connected and ends the process with the status.
// Runs once: a second entry does nothing but end the process.
[[noreturn]] void runExitSequence(int status);

// Ends the run after a report has been written: the exit sequence with status
// 1, or, when the exit sequence is already closing units, the end of the
// process with the status it was ending with.
[[noreturn]] void endAfterReport();

enum class TrapCause : std::uint8_t { INVALID, DIVIDE_BY_ZERO, OVERFLOW, STACK_FAULT };

// Writes the "M" report of a floating-point trap and ends with status 1.
[[noreturn]] void handleFloatingPointTrap(TrapCause cause);

// The trap of the arithmetic: when invalid operation, division by zero or
// overflow has been raised since the run-time was prepared, the run ends
// through handleFloatingPointTrap. Silent conditions (underflow, inexact,
// denormal) are never looked at.
void checkFloatingPointTraps();

}  // namespace runtime
