// Work shared out over threads started through the platform layer. Every
// piece of work is named by its index and writes only its own results, so a
// run gives the same results on any number of threads; a thread that cannot
// be started is no error, its pieces run on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace lagfit {

// The threads worth starting for this run, at least 1.
std::size_t workerCount();

// The threads for `pieces` pieces of work, one for each `piecesPerThread`
// of them: 1, so none started, for fewer than twice that; at most
// workerCount().
std::size_t threadsFor(std::size_t pieces, std::size_t piecesPerThread);

// Runs work(index) for every index below count, on up to `threads` threads
// (the calling thread among them), and returns when all have run.
void runInParallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

// The same, with the number of the thread that runs each piece, below
// `threads`, for a workspace of its own. The indices are handed out in
// ascending order.
void runOnWorkers(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t index, std::size_t worker)>& work);

}  // namespace lagfit
