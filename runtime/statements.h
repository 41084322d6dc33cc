// The prologue every read and write statement shares: the unit number is
// checked when the statement begins, and the unit is looked up when the
// statement starts its work, which also labels any report it raises.
#pragma once

#include <cstdint>

#include "runtime/statement_kind.h"
#include "runtime/unit_connection.h"

namespace runtime {

// Statements name units from -LARGEST_UNIT_NUMBER to LARGEST_UNIT_NUMBER.
inline constexpr std::int32_t LARGEST_UNIT_NUMBER = 32767;

// Raises 6314, reported without a statement kind, for a unit number out of
// range. The begin call of every statement makes this check.
void checkUnitNumber(std::int32_t unit);

// Labels reports with the statement's kind and returns the connection that
// serves the unit; 6511 when none does.
UnitConnection& beginStatement(StatementKind kind, std::int32_t unit);

}  // namespace runtime
