// Floating-point traps: invalid operation, division by zero and overflow end
// the run with an "M" report; underflow, denormal operands and inexact
// results stay silent. A trap is found by testing the status flags after the
// arithmetic that can raise it, rather than by unmasking hardware exceptions.
// The flags belong to each thread: a helper thread that computes tests its
// own and hands the conditions it found to the main thread, which reports.
#pragma once

#include <cstdint>

namespace runtime {

enum class TrapCause : std::uint8_t { INVALID, DIVIDE_BY_ZERO, OVERFLOW, STACK_FAULT };

// Clears the status flags of this thread: nothing raised before counts.
void clearFloatingPointStatus();

// Writes the "M" report of a floating-point trap and ends with status 1.
[[noreturn]] void handleFloatingPointTrap(TrapCause cause);

// When invalid operation, division by zero or overflow has been raised since
// the status was cleared, the run ends through handleFloatingPointTrap.
void checkFloatingPointTraps();

// The trapping conditions raised on this thread since its status was
// cleared, as a set for checkFloatingPointTraps; 0 when there are none.
int raisedTrappingConditions();

// Ends the run through handleFloatingPointTrap when the set holds any
// trapping condition, choosing among them as checkFloatingPointTraps does.
void checkFloatingPointTraps(int raised);

// Makes a helper thread compute as the main thread does: the precision of
// the start-up, and its status cleared.
void prepareThreadFloatingPoint();

}  // namespace runtime
