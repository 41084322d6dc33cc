// Floating-point traps: invalid operation, division by zero and overflow end
// the run with an "M" report; underflow, denormal operands and inexact
// results stay silent. A trap is found by testing the status flags after the
// arithmetic that can raise it, rather than by unmasking hardware exceptions.
#pragma once

#include <cstdint>

namespace runtime {

enum class TrapCause : std::uint8_t { INVALID, DIVIDE_BY_ZERO, OVERFLOW, STACK_FAULT };

// Clears the status flags: nothing before the start of the run counts.
void clearFloatingPointStatus();

// Writes the "M" report of a floating-point trap and ends with status 1.
[[noreturn]] void handleFloatingPointTrap(TrapCause cause);

// When invalid operation, division by zero or overflow has been raised since
// the status was cleared, the run ends through handleFloatingPointTrap.
void checkFloatingPointTraps();

}  // namespace runtime
