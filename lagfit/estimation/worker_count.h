// How many workers lagfit's jobs are worth: one a processor, up to a bound
// past which more threads only share the memory bandwidth, and for a job of
// many small tasks one worker for every so many of them, so that a small
// job starts no thread. The jobs themselves run on runtime::WorkCrew.
#pragma once

#include <cstddef>

namespace lagfit {

// The most workers of any job of lagfit.
inline constexpr std::size_t MOST_WORKERS = 16;

// The workers worth having for this run, at least 1: one a processor, at
// most MOST_WORKERS.
std::size_t workerCount();

// The workers for `tasks` tasks, one for each `tasksPerWorker` of them: 1,
// so no thread started, for fewer than twice that; at most workerCount().
std::size_t workersWorthIt(std::size_t tasks, std::size_t tasksPerWorker);

}  // namespace lagfit
