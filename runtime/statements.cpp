// The statement prologue: unit number range, label and unit look-up.
#include "runtime/statements.h"

#include "runtime/run_time_error.h"
#include "runtime/units.h"

namespace runtime {

// Checks a statement's unit number and finds the connection it works on. Either failure ends the
// run, so a caller that gets control back can go on without checking.
void checkUnitNumber(std::int32_t unit) {
  if (unit >= -LARGEST_UNIT_NUMBER && unit <= LARGEST_UNIT_NUMBER) return;
  setStatementKind(StatementKind::NONE);
  raiseRunTimeError(RunTimeError::UNIT_NUMBER_OUT_OF_RANGE, {MessageValue::number(unit)});
}

UnitConnection& beginStatement(StatementKind kind, std::int32_t unit) {
  setStatementKind(kind);
  // The kind has to be set before this call: findUnit reads it to decide whether writing must end.
  UnitConnection* connection = findUnit(unit);
  if (connection == nullptr) raiseRunTimeError(RunTimeError::UNIT_NOT_CONNECTED, {MessageValue::number(unit)});
  return *connection;
}

}  // namespace runtime
