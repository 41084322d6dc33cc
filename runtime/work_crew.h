// A crew of worker threads for jobs of many tasks, on the helper threads of
// threads.h. The calling thread is worker 0 and works beside the helpers,
// which it starts at the first job that has work for more than one worker
// and keeps, blocked on a condition between jobs, until the crew ends. A
// task is named by its index, and the worker that runs it by its number, for
// scratch space of its own: what a task leaves must depend on its index
// alone, so that a job gives the same results on any number of workers. A
// helper that cannot be started means fewer workers, down to the calling
// thread alone; a job of one task starts none and wakes none. What a task
// throws on any worker, std::bad_alloc among it, is carried back and
// rethrown on the calling thread once every task of the job has ended: of
// the tasks that threw, the first in index order, so the outcome does not
// depend on timing. The thread that made the crew runs its jobs and ends
// it; a task never runs a job of a crew.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "runtime/threads.h"

namespace runtime {

class WorkCrew {
 public:
  // The most workers a crew has, the calling thread among them: more than
  // the platform starts threads for.
  static constexpr std::size_t MOST_WORKERS = 64;

  // A crew of at most `most` workers (1 or 0: the calling thread alone).
  explicit WorkCrew(std::size_t most);
  // Stops the helpers and waits for them.
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // The most workers a job may have: those asked for until a start was
  // refused, then those that started. Every worker number a task is given is
  // below it, now and later.
  std::size_t workers() const { return most_; }

  // Runs task(index, worker) for every index below count, the indices handed
  // out in ascending order, and returns once all have run. When a task
  // throws, no task after it in index order is begun, every task before it
  // runs to its end, and the exception of the first that threw is rethrown.
  template <typename Task>
  void forEach(std::size_t count, const Task& task) {
    run(count, 0, &task, &callTask<Task>, nullptr, nullptr);
  }

  // A pipeline of tasks whose results are taken in order: produce(index,
  // worker) for every index below count, on any worker, at most `window`
  // indices ahead of the next one to take, and consume(index) on the calling
  // thread, in index order, each once its produce has returned. Results kept
  // in `window` slots taken in turn (index % window) are safe: the produce of
  // an index begins only after the consume of the index `window` before it
  // has returned. consume returns false to end the job: nothing after it is
  // taken, and no more is produced. A produce that throws ends the job when
  // its index's turn comes, a consume that throws ends it at once; either
  // way the exception is rethrown once the tasks begun have ended.
  template <typename Produce, typename Consume>
  void inOrder(std::size_t count, std::size_t window, const Produce& produce, const Consume& consume) {
    run(count, window < 1 ? 1 : window, &produce, &callTask<Produce>, &consume, &callConsume<Consume>);
  }

 private:
  using TaskCall = void (*)(const void* task, std::size_t index, std::size_t worker);
  using ConsumeCall = bool (*)(const void* consume, std::size_t index);
  static constexpr std::size_t NO_INDEX = SIZE_MAX;

  template <typename Task>
  static void callTask(const void* task, std::size_t index, std::size_t worker) {
    (*static_cast<const Task*>(task))(index, worker);
  }
  template <typename Consume>
  static bool callConsume(const void* consume, std::size_t index) {
    return (*static_cast<const Consume*>(consume))(index);
  }

  // One job while it runs; the crew's lock guards it.
  struct Job {
    std::size_t count = 0;
    std::size_t window = 0;  // 0: no consumer, every task may run at once
    const void* produce = nullptr;
    TaskCall produceCall = nullptr;
    const void* consume = nullptr;
    ConsumeCall consumeCall = nullptr;
    std::size_t handedOut = 0;  // the next index to hand out
    std::size_t taken = 0;      // the next index to consume
    std::size_t running = 0;    // tasks handed out and not yet ended
    bool ended = false;         // no more tasks are handed out
    bool callerWaiting = false;
    std::size_t failedIndex = NO_INDEX;
    std::exception_ptr failure;
    unsigned char* produced = nullptr;  // for each slot of the window: its produce has returned
  };

  // What a helper runs, and which worker it is.
  struct Seat {
    WorkCrew* crew = nullptr;
    std::size_t worker = 0;
    HelperThread thread{};
  };

  void run(std::size_t count, std::size_t window, const void* produce, TaskCall produceCall, const void* consume,
           ConsumeCall consumeCall);
  void runAlone(const Job& job);
  void runShared(Job& job);
  void startHelpers(std::size_t wanted);
  static void helperBody(void* seat);
  void serve(std::size_t worker);
  bool handsOut(const Job& job) const;
  std::size_t handOut(Job& job);
  static std::exception_ptr runTask(const Job& job, std::size_t index, std::size_t worker);
  void endTask(Job& job, std::size_t index, std::exception_ptr failure);
  static void noteFailure(Job& job, std::size_t index, std::exception_ptr failure);
  void waitForHelpers(Job& job, std::unique_lock<HelperLock>& held);

  std::size_t most_;
  std::size_t started_ = 0;
  std::array<Seat, MOST_WORKERS - 1> seats_{};
  std::vector<unsigned char> produced_;
  HelperLock lock_;
  HelperCondition toHelpers_;
  HelperCondition toCaller_;
  // Guarded by the lock:
  Job* job_ = nullptr;
  std::size_t idleHelpers_ = 0;
  bool stopping_ = false;
};

}  // namespace runtime
