// A whole run, drawn on helper threads and written in order by the calling
// thread. Helper h of H draws units h, h + H, h + 2H, ... (run_plan.h) into
// slots of its own, continuing blocks ahead of their first state
// (unit_drawing.h); the calling thread takes the units in order, writes
// the beginning that the unit before makes true and then the rest, draws
// itself any unit whose paths did not meet, and frees the slot. A thread
// waits for a slot, or for a unit, blocked on a condition. The text is the
// same on any number of threads: every unit is drawn from its own streams,
// and a unit drawn ahead is the unit drawn in order.
//
// Small runs, and runs whose lines are too long for a slot's text, are
// drawn on the calling thread alone; a thread or a slot that cannot be had
// means fewer helpers.
#pragma once

#include <cstddef>

#include "lagsim/generation/unit_drawing.h"
#include "lagsim/output/line_writer.h"

namespace lagsim {

// threads: the most threads to draw on, the calling one among them.
// write: takes the text in order; what it throws ends the run, the helpers
// stopped.
void drawRun(const ChainDraws& chain, std::size_t threads, const TextSink& write);

// The helpers a run would start on that many threads, before any is
// refused: for the tests and the benchmarks.
std::size_t plannedHelpers(const ChainDraws& chain, std::size_t threads);

}  // namespace lagsim
