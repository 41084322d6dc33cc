// The crew's job is one record under one lock: indices are handed out from
// a counter under it, and every worker that ends a task notes it there and
// wakes the calling thread if it waits. Helpers start computing only once
// the calling thread posts a job, so all of a job's helpers are started
// before any of them touches its memory (a start changes the process's
// memory map, which holds up threads at work). A job without helpers, or
// with a single task, runs on the calling thread in index order, with the
// same outcome.
#include "runtime/work_crew.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "runtime/floating_point_traps.h"

namespace runtime {

WorkCrew::WorkCrew(std::size_t most) : most_(std::clamp<std::size_t>(most, 1, MOST_WORKERS)) {}

WorkCrew::~WorkCrew() {
  {
    const std::lock_guard held(lock_);
    stopping_ = true;
    toHelpers_.notifyAll();
  }
  for (std::size_t helper = 0; helper < started_; ++helper) joinHelperThread(seats_[helper].thread);
}

void WorkCrew::run(std::size_t count, std::size_t window, const void* produce, TaskCall produceCall,
                   const void* consume, ConsumeCall consumeCall) {
  if (count == 0) return;
  Job job;
  job.count = count;
  job.window = consumeCall == nullptr ? 0 : window;
  job.produce = produce;
  job.produceCall = produceCall;
  job.consume = consume;
  job.consumeCall = consumeCall;
  // The tasks that can run at once.
  const std::size_t atOnce = job.window == 0 ? count : std::min(count, job.window);
  if (atOnce > 1) startHelpers(std::min(most_, atOnce) - 1);
  if (atOnce <= 1 || started_ == 0) {
    runAlone(job);
    return;
  }
  if (job.window > 0) {
    produced_.assign(job.window, 0);
    job.produced = produced_.data();
  }
  runShared(job);
}

void WorkCrew::runAlone(const Job& job) {
  for (std::size_t index = 0; index < job.count; ++index) {
    job.produceCall(job.produce, index, 0);
    if (job.consumeCall != nullptr && !job.consumeCall(job.consume, index)) return;
  }
}

void WorkCrew::startHelpers(std::size_t wanted) {
  while (started_ < wanted) {
    Seat& seat = seats_[started_];
    seat.crew = this;
    seat.worker = started_ + 1;
    if (!startHelperThread(helperBody, &seat, seat.thread)) {
      // Fewer workers, for this job and every later one.
      most_ = started_ + 1;
      return;
    }
    ++started_;
  }
}

void WorkCrew::helperBody(void* seat) {
  auto& place = *static_cast<Seat*>(seat);
  prepareThreadFloatingPoint();
  place.crew->serve(place.worker);
}

bool WorkCrew::handsOut(const Job& job) const {
  if (job.ended || job.handedOut >= job.count || job.failedIndex != NO_INDEX) return false;
  return job.window == 0 || job.handedOut < job.taken + job.window;
}

std::size_t WorkCrew::handOut(Job& job) {
  ++job.running;
  return job.handedOut++;
}

std::exception_ptr WorkCrew::runTask(const Job& job, std::size_t index, std::size_t worker) {
  try {
    job.produceCall(job.produce, index, worker);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

void WorkCrew::noteFailure(Job& job, std::size_t index, std::exception_ptr failure) {
  if (index < job.failedIndex) {
    job.failedIndex = index;
    job.failure = std::move(failure);
  }
}

void WorkCrew::endTask(Job& job, std::size_t index, std::exception_ptr failure) {
  --job.running;
  if (failure) {
    noteFailure(job, index, std::move(failure));
  } else if (job.window > 0) {
    job.produced[index % job.window] = 1;
  }
  if (job.callerWaiting) {
    job.callerWaiting = false;
    toCaller_.notifyOne();
  }
}

void WorkCrew::serve(std::size_t worker) {
  std::unique_lock held(lock_);
  for (;;) {
    if (stopping_) return;
    if (job_ != nullptr && handsOut(*job_)) {
      Job& job = *job_;
      const std::size_t index = handOut(job);
      held.unlock();
      std::exception_ptr failure = runTask(job, index, worker);
      held.lock();
      endTask(job, index, std::move(failure));
      continue;
    }
    ++idleHelpers_;
    toHelpers_.wait(held, [&] { return stopping_ || (job_ != nullptr && handsOut(*job_)); });
    --idleHelpers_;
  }
}

void WorkCrew::waitForHelpers(Job& job, std::unique_lock<HelperLock>& held) {
  job.callerWaiting = true;
  toCaller_.wait(held, [&] { return !job.callerWaiting; });
}

void WorkCrew::runShared(Job& job) {
  std::unique_lock held(lock_);
  job_ = &job;
  toHelpers_.notifyAll();
  for (;;) {
    if (job.window > 0) {
      if (job.taken == job.count || job.taken == job.failedIndex) break;
      unsigned char& slot = job.produced[job.taken % job.window];
      if (slot != 0) {
        slot = 0;
        const std::size_t index = job.taken;
        held.unlock();
        bool more = false;
        std::exception_ptr failure;
        try {
          more = job.consumeCall(job.consume, index);
        } catch (...) {
          failure = std::current_exception();
        }
        held.lock();
        ++job.taken;
        if (failure) {
          noteFailure(job, index, std::move(failure));
          break;
        }
        if (!more) break;
        // A slot is free again: one helper that waited for one can go on.
        if (idleHelpers_ > 0 && handsOut(job)) toHelpers_.notifyOne();
        continue;
      }
    } else if (!handsOut(job)) {
      break;
    }
    if (handsOut(job)) {
      const std::size_t index = handOut(job);
      held.unlock();
      std::exception_ptr failure = runTask(job, index, 0);
      held.lock();
      endTask(job, index, std::move(failure));
      continue;
    }
    waitForHelpers(job, held);
  }
  job.ended = true;
  while (job.running > 0) waitForHelpers(job, held);
  job_ = nullptr;
  held.unlock();
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace runtime
