// The normal end and the exit sequence.
#include "runtime/termination.h"

#include "runtime/platform/platform.h"
#include "runtime/statement_kind.h"
#include "runtime/threads.h"
#include "runtime/units.h"

namespace runtime {

namespace {

bool exitFlag = false;
int exitStatus = 0;

constexpr char STOP_MESSAGE[] = "Stop - Program terminated.\r\n";

[[noreturn]] void endProcess(int status) {
  platform::activePlatform().exitProcess(status);
  // A platform table whose exit returned: there is no way to go on.
  __builtin_trap();
}

}  // namespace

void prepareExitSequence() {
  exitFlag = false;
  exitStatus = 0;
}

void stopProgram() {
  const auto& platform = platform::activePlatform();
  platform.writeStandard(platform.standardHandle(platform::STANDARD_OUTPUT), STOP_MESSAGE, sizeof STOP_MESSAGE - 1);
  runExitSequence(0);
}

void runExitSequence(int status) {
  stopHelpers();
  if (exitFlag) endProcess(exitStatus);
  exitFlag = true;
  exitStatus = status;
  setStatementKind(StatementKind::CLOSE);
  closeAllUnits();
  endProcess(status);
}

void endAfterReport() {
  if (exitFlag) endProcess(exitStatus);
  runExitSequence(1);
}

}  // namespace runtime
