// Start-up, the normal end, floating-point traps and the exit sequence.
//
// Trapping conditions are detected by testing the floating-point status
// after the arithmetic that can raise them (checkFloatingPointTraps), rather
// than by unmasking hardware exceptions: the test behaves the same on every
// platform and for scalar and vector code, and arithmetic outside the
// products (number conversion) can never set off a trap.
#include "runtime/termination.h"

#include <cfenv>

#include "runtime/error_table.h"
#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"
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

void prepareRunTime() {
  const auto& platform = platform::activePlatform();
  exitFlag = false;
  exitStatus = 0;
  setStatementKind(StatementKind::NONE);
  setStatementFile({});
  platform.prepareFloatingPoint();
  prepareUnits();
  std::feclearexcept(FE_ALL_EXCEPT);
}

void startUpRunTime(void (*runDriver)()) {
  prepareRunTime();
  runDriver();
  runExitSequence(0);
}

void stopProgram() {
  const auto& platform = platform::activePlatform();
  platform.writeStandard(platform.standardHandle(platform::STANDARD_OUTPUT), STOP_MESSAGE, sizeof STOP_MESSAGE - 1);
  runExitSequence(0);
}

void runExitSequence(int status) {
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

void handleFloatingPointTrap(TrapCause cause) {
  FloatingPointError error = FloatingPointError::OVERFLOW;
  switch (cause) {
    case TrapCause::INVALID:
      error = FloatingPointError::INVALID;
      break;
    case TrapCause::DIVIDE_BY_ZERO:
      error = FloatingPointError::DIVIDE_BY_ZERO;
      break;
    case TrapCause::OVERFLOW:
      error = FloatingPointError::OVERFLOW;
      break;
    case TrapCause::STACK_FAULT:
      error = FloatingPointError::STACK_OVERFLOW;
      break;
  }
  setStatementKind(StatementKind::MATH);
  writeErrorReport('M', static_cast<int>(error), errorMessage(error));
  endAfterReport();
}

void checkFloatingPointTraps() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised == 0) return;
  // With finite operands an overflow always comes first; the conditions it
  // leads to (infinity times zero, say) are its consequences.
  if ((raised & FE_OVERFLOW) != 0) handleFloatingPointTrap(TrapCause::OVERFLOW);
  if ((raised & FE_INVALID) != 0) handleFloatingPointTrap(TrapCause::INVALID);
  handleFloatingPointTrap(TrapCause::DIVIDE_BY_ZERO);
}

}  // namespace runtime
