// Floating-point traps by status test. The test behaves the same on every
// platform and for scalar and vector code, and arithmetic outside the
// products (number conversion) can never set off a trap: it builds its
// results from integers and bit patterns.
#include "runtime/floating_point_traps.h"

#include <cfenv>

#include "runtime/error_table.h"
#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"
#include "runtime/termination.h"

namespace runtime {

void clearFloatingPointStatus() { std::feclearexcept(FE_ALL_EXCEPT); }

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

namespace {
constexpr int TRAPPING_CONDITIONS = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

int raisedTrappingConditions() { return std::fetestexcept(TRAPPING_CONDITIONS); }

void prepareThreadFloatingPoint() {
  platform::activePlatform().prepareFloatingPoint();
  clearFloatingPointStatus();
}

void checkFloatingPointTraps() { checkFloatingPointTraps(raisedTrappingConditions()); }

void checkFloatingPointTraps(int raised) {
  raised &= TRAPPING_CONDITIONS;
  if (raised == 0) return;
  // With finite operands an overflow always comes first; the conditions it
  // leads to (infinity times zero, say) are its consequences.
  if ((raised & FE_OVERFLOW) != 0) handleFloatingPointTrap(TrapCause::OVERFLOW);
  if ((raised & FE_INVALID) != 0) handleFloatingPointTrap(TrapCause::INVALID);
  handleFloatingPointTrap(TrapCause::DIVIDE_BY_ZERO);
}

}  // namespace runtime
