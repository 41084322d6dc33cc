// The start of a run: standard handles, floating point, units, exit
// sequence, then the driver.
#pragma once

namespace runtime {

// Prepares the run and runs the driver once. Does not return: the driver
// ends the run through stopProgram or an error report.
[[noreturn]] void startUpRunTime(void (*runDriver)());

// The preparation steps of startUpRunTime without the driver: a fresh
// run-time whose exit sequence has not run. Tests and fuzz targets start
// from here.
void prepareRunTime();

}  // namespace runtime
