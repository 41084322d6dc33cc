// Start-up: the steps that every run takes before its driver, in order.
#include "runtime/start_up.h"

#include "runtime/floating_point_traps.h"
#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"
#include "runtime/termination.h"
#include "runtime/units.h"

namespace runtime {

void prepareRunTime() {
  setStatementKind(StatementKind::NONE);
  setStatementFile({});
  forgetRaisedRunTimeError();
  // Before any file is opened: the standard channels keep their numbers.
  platform::activePlatform().prepareProcess();
  platform::activePlatform().prepareFloatingPoint();
  prepareUnits();
  clearFloatingPointStatus();
  prepareExitSequence();
}

void startUpRunTime(void (*runDriver)()) {
  prepareRunTime();
  runDriver();
  runExitSequence(0);
}

}  // namespace runtime
