// Each thread takes the next index from a shared counter until none is
// left, so uneven pieces still keep every thread busy. The helpers begin
// only once all of them are started: starting a thread changes the
// process's memory map, which would hold up helpers already touching
// memory of their own. They block until the last has started.
#include "lagfit/parallel/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "lagfit/parallel/parallel_work_testing.h"
#include "runtime/platform/platform.h"

namespace lagfit {

namespace {

constexpr std::size_t MAX_WORKERS = 16;

std::atomic<std::uint64_t> threadsStartedSoFar{0};

struct SharedWork {
  std::size_t count = 0;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> workers{0};
  const std::function<void(std::size_t, std::size_t)>* work = nullptr;
  std::mutex opening;
  std::condition_variable opened;
  bool open = false;  // guarded by opening
};

void takeWork(void* argument) {
  auto& shared = *static_cast<SharedWork*>(argument);
  {
    std::unique_lock lock(shared.opening);
    shared.opened.wait(lock, [&shared] { return shared.open; });
  }
  const std::size_t worker = shared.workers.fetch_add(1);
  for (;;) {
    const std::size_t index = shared.next.fetch_add(1);
    if (index >= shared.count) return;
    (*shared.work)(index, worker);
  }
}

}  // namespace

std::size_t workerCount() {
  const auto processors = static_cast<std::size_t>(std::max(1, runtime::platform::activePlatform().processorCount()));
  return std::min(processors, MAX_WORKERS);
}

std::size_t threadsFor(std::size_t pieces, std::size_t piecesPerThread) {
  return std::clamp<std::size_t>(pieces / std::max<std::size_t>(1, piecesPerThread), 1, workerCount());
}

std::uint64_t threadsStarted() { return threadsStartedSoFar.load(); }

void runOnWorkers(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t index, std::size_t worker)>& work) {
  SharedWork shared;
  shared.count = count;
  shared.work = &work;
  std::vector<runtime::platform::ThreadHandle> started;
  const std::size_t helpers = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
  for (std::size_t helper = 0; helper < helpers; ++helper) {
    const auto outcome = runtime::platform::activePlatform().startThread(takeWork, &shared);
    if (!outcome.succeeded()) break;
    started.push_back(outcome.value);
    threadsStartedSoFar.fetch_add(1);
  }
  {
    const std::lock_guard lock(shared.opening);
    shared.open = true;
    shared.opened.notify_all();
  }
  takeWork(&shared);
  for (const auto thread : started) runtime::platform::activePlatform().joinThread(thread);
}

void runInParallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
  runOnWorkers(count, threads, [&work](std::size_t index, std::size_t /*worker*/) { work(index); });
}

}  // namespace lagfit
