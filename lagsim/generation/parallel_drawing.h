// A whole run, drawn on a crew of workers and written in order by the
// calling thread: the units of the run (run_plan.h) are drawn, those that
// continue a sequence ahead of their first state (unit_drawing.h), into a
// window of slots, and the calling thread, which draws too while it has
// nothing to write, takes the units in order, writes the beginning that the
// unit before makes true and then the rest, and draws itself any unit whose
// paths did not meet. A thread waits for a slot, or for a unit, blocked.
// The text is the same on any number of threads: every unit is drawn from
// its own streams, and a unit drawn ahead is the unit drawn in order.
//
// Small runs, and runs whose lines are too long for a slot's text, are
// drawn on the calling thread alone; a thread or a slot that cannot be had
// means fewer workers or a smaller window.
#pragma once

#include <cstddef>

#include "lagsim/generation/unit_drawing.h"
#include "lagsim/output/line_writer.h"

namespace lagsim {

// threads: the most threads to draw on, the calling one among them.
// write: takes the text in order; what it throws ends the run, the helpers
// stopped.
void drawRun(const ChainDraws& chain, std::size_t threads, const TextSink& write);

}  // namespace lagsim
