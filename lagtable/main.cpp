// The process entry: the run-time starts, runs the driver once and ends the
// process itself; the command line and environment are not used.
#include "lagtable/driver.h"
#include "runtime/start_up.h"

int main() { runtime::startUpRunTime(lagtable::runDriver); }
