// The processors are the run-time's count, which a test's platform table
// may set.
#include "lagfit/estimation/worker_count.h"

#include <algorithm>

#include "runtime/threads.h"

namespace lagfit {

std::size_t workerCount() { return std::min(static_cast<std::size_t>(runtime::processorCount()), MOST_WORKERS); }

std::size_t workersWorthIt(std::size_t tasks, std::size_t tasksPerWorker) {
  return std::clamp<std::size_t>(tasks / std::max<std::size_t>(1, tasksPerWorker), 1, workerCount());
}

}  // namespace lagfit
