// The crew of workers: every task runs once on a worker of the crew, results
// are taken in order within their window, the exception of the first task in
// index order comes back to the caller whoever threw it, a refused start
// means fewer workers, and a job of one task starts no thread.
#include "runtime/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_platform.h"

namespace {

using runtime::WorkCrew;

// Drives a thread pool through its two entry points: forEach hands each index to some worker, and
// inOrder pairs a produce step, run on the workers, with a consume step that takes the indices one
// after another. Whatever several tasks write at once is atomic, while the consumers fill plain
// vectors, which relies on their calls not overlapping. Results are checked after the job has
// returned. The crew sizes begin at 1, the calling thread alone, and the last two tests install a
// FakePlatform that counts or refuses thread starts.
constexpr std::size_t CREW_SIZES[] = {1, 2, 3, 8, 17};

// A task that does a little work, so that the workers overlap.
void busyWork(std::size_t index) {
  // Volatile keeps the compiler from dropping a loop whose sum nobody reads.
  volatile std::size_t sum = 0;
  // Between 200 and 500 steps: index 6 takes 500 and index 7 takes 200, so neighbouring tasks tend
  // to finish out of order.
  for (std::size_t step = 0; step < 200 + index % 7 * 50; ++step) sum = sum + step;
}

TEST(WorkCrew, RunsEveryTaskOnceOnAWorkerOfTheCrew) {
  for (const std::size_t size : CREW_SIZES) {
    WorkCrew crew(size);
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{5000}}) {
      // One counter per index shows a lost task as 0 and a doubled one as 2, where a single total
      // could let the two cancel out.
      std::vector<std::atomic<int>> runs(count);
      std::atomic<bool> workerOutside{false};
      crew.forEach(count, [&](std::size_t index, std::size_t worker) {
        if (worker >= crew.workers()) workerOutside = true;
        busyWork(index);
        ++runs[index];
      });
      for (std::size_t index = 0; index < count; ++index) ASSERT_EQ(runs[index], 1) << size << " " << index;
      EXPECT_FALSE(workerOutside) << size;
    }
    // Not an equality, because the system may refuse some of the threads.
    EXPECT_LE(crew.workers(), size);
  }
}

TEST(WorkCrew, TakesResultsInOrderFromSlotsOfTheWindow) {
  constexpr std::size_t COUNT = 3000;
  for (const std::size_t size : CREW_SIZES) {
    for (const std::size_t window : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{40}}) {
      WorkCrew crew(size);
      // COUNT is an index no task has, so a slot read before it was written fails the comparison
      // below.
      std::vector<std::size_t> slots(window, COUNT);
      std::atomic<std::size_t> taken{0};
      std::atomic<bool> aheadOfWindow{false};
      std::vector<std::size_t> order;
      crew.inOrder(
          COUNT, window,
          [&](std::size_t index, std::size_t) {
            // With a window of 5 and 10 results taken, the tasks up to 14 may run. Task 15 would
            // write slot 0, which still holds the result of task 10.
            if (index >= taken + window) aheadOfWindow = true;
            busyWork(index);
            slots[index % window] = index;
          },
          [&](std::size_t index) {
            order.push_back(slots[index % window]);
            // Counted after the slot is read and before the return, so a task let in by this step
            // already sees the new count.
            ++taken;
            return true;
          });
      ASSERT_EQ(order.size(), COUNT) << size << " " << window;
      for (std::size_t index = 0; index < COUNT; ++index) ASSERT_EQ(order[index], index) << size << " " << window;
      EXPECT_FALSE(aheadOfWindow) << size << " " << window;
    }
  }
}

struct Thrown : std::runtime_error {
  explicit Thrown(std::size_t index) : std::runtime_error(std::to_string(index)) {}
};

// The text of what a job threw, or "" when it returned.
template <typename Job>
std::string thrownBy(const Job& job) {
  // Only the two kinds of exception the tests throw become text; any other passes through and
  // fails the test.
  try {
    job();
  } catch (const Thrown& thrown) {
    return thrown.what();
  } catch (const std::bad_alloc&) {
    return "bad_alloc";
  }
  return "";
}

TEST(WorkCrew, RethrowsTheFirstTaskInOrderThatThrew) {
  for (const std::size_t size : CREW_SIZES) {
    WorkCrew crew(size);
    // Repeated because the order in which the threads reach the failing tasks differs from run to
    // run.
    for (int repeat = 0; repeat < 20; ++repeat) {
      std::vector<std::atomic<int>> runs(400);
      const std::string thrown = thrownBy([&] {
        crew.forEach(runs.size(), [&](std::size_t index, std::size_t) {
          ++runs[index];
          busyWork(index);
          // 137 and 138 can run at the same time on two workers, so 138 may well throw first; the
          // caller must get 137 all the same.
          if (index == 137 || index == 138 || index == 300) throw Thrown(index);
        });
      });
      ASSERT_EQ(thrown, "137") << size;
      // Every task before the failing one must have run, since any of them could have held an
      // earlier failure. The later ones may have been started or dropped.
      for (std::size_t index = 0; index <= 137; ++index) ASSERT_EQ(runs[index], 1) << size << " " << index;
      for (std::size_t index = 138; index < runs.size(); ++index) ASSERT_LE(runs[index], 1) << size << " " << index;
    }
    // The crew serves the next job as before.
    std::atomic<int> ran{0};
    crew.forEach(100, [&](std::size_t, std::size_t) { ++ran; });
    EXPECT_EQ(ran, 100);
  }
}

TEST(WorkCrew, CarriesALackOfMemoryOnAHelperBackToTheCaller) {
  WorkCrew crew(4);
  std::atomic<bool> threwOnHelper{false};
  const std::string thrown = thrownBy([&] {
    crew.forEach(64, [&](std::size_t, std::size_t worker) {
      if (worker != 0) {
        threwOnHelper = true;
        throw std::bad_alloc();
      }
      // The calling thread's task waits until a helper has thrown.
      while (crew.workers() > 1 && !threwOnHelper) std::this_thread::yield();
    });
  });
  EXPECT_EQ(thrown, crew.workers() > 1 ? "bad_alloc" : "");
}

TEST(WorkCrew, EndsAPipelineAtTheFirstFailureOrStopInOrder) {
  constexpr std::size_t COUNT = 500;
  struct Case {
    const char* what;
    std::size_t producerFails;  // COUNT: none
    std::size_t consumerFails;
    std::size_t consumerStops;
    std::string thrown;
    std::size_t lastTaken;  // the index the consumer saw last
  };
  // The window of 8 decides the mixed cases: while the consumer is at 40, tasks up to 47 may run,
  // so the produce that would fail at 70 has not begun. A failing produce at 90 leaves 89 as the
  // last index taken.
  const Case cases[] = {
      {"a produce throws", 90, COUNT, COUNT, "90", 89},
      {"a consume throws", COUNT, 40, COUNT, "40", 40},
      {"a consume throws before a produce", 70, 40, COUNT, "40", 40},
      {"a produce throws before a consume", 30, 40, COUNT, "30", 29},
      {"the consumer stops", COUNT, COUNT, 60, "", 60},
      {"the consumer stops before a produce throws", 70, COUNT, 60, "", 60},
  };
  for (const Case& test : cases) {
    for (const std::size_t size : CREW_SIZES) {
      WorkCrew crew(size);
      std::vector<std::size_t> taken;
      const std::string thrown = thrownBy([&] {
        crew.inOrder(
            COUNT, 8,
            [&](std::size_t index, std::size_t) {
              busyWork(index);
              if (index == test.producerFails) throw Thrown(index);
            },
            [&](std::size_t index) {
              taken.push_back(index);
              if (index == test.consumerFails) throw Thrown(index);
              // False ends the job without an exception, and the stopping index itself counts as
              // taken: a stop at 60 leaves 61 entries.
              return index != test.consumerStops;
            });
      });
      EXPECT_EQ(thrown, test.thrown) << test.what << ", " << size << " workers";
      // Asserted before back() is called, which needs a vector that is not empty.
      ASSERT_EQ(taken.size(), test.lastTaken + 1) << test.what << ", " << size << " workers";
      EXPECT_EQ(taken.back(), test.lastTaken) << test.what << ", " << size << " workers";
    }
  }
}

TEST(WorkCrew, WorksWithTheHelpersThatCouldBeStarted) {
  for (const int allowed : {0, 2}) {
    // Declared before the crew, so that the crew is destroyed while the fake table is still
    // installed.
    testsupport::FakePlatform platform;
    platform.threadStartsAllowed = allowed;
    WorkCrew crew(8);
    std::vector<std::atomic<int>> runs(1000);
    crew.forEach(runs.size(), [&](std::size_t index, std::size_t worker) {
      // The calling thread is worker 0 and the helpers follow, so two permitted starts give the
      // numbers 0 to 2.
      EXPECT_LE(worker, static_cast<std::size_t>(allowed));
      ++runs[index];
    });
    for (const auto& run : runs) ASSERT_EQ(run, 1);
    EXPECT_EQ(platform.threadsStarted, allowed);
    EXPECT_EQ(crew.workers(), static_cast<std::size_t>(allowed) + 1);
    // A refusal is not asked again.
    crew.forEach(runs.size(), [&](std::size_t index, std::size_t) { ++runs[index]; });
    EXPECT_EQ(platform.threadsStarted, allowed);
    for (const auto& run : runs) ASSERT_EQ(run, 2);
  }
}

TEST(WorkCrew, StartsNoThreadForAJobOfOneTaskAndKeepsThoseItStarted) {
  testsupport::FakePlatform platform;
  WorkCrew crew(6);
  // A plain counter, because these jobs have to stay on the calling thread.
  std::size_t ran = 0;
  crew.forEach(0, [&](std::size_t, std::size_t) { ++ran; });
  crew.forEach(1, [&](std::size_t, std::size_t worker) { ran += worker == 0 ? 1 : 100; });
  crew.inOrder(
      50, 1, [&](std::size_t, std::size_t worker) { ran += worker == 0 ? 1 : 100; }, [](std::size_t) { return true; });
  // 0 + 1 + 50 tasks. A single task on a helper would add 100 in place of 1 and give 150.
  EXPECT_EQ(ran, 51U);
  EXPECT_EQ(platform.threadsStarted, 0);
  // Three tasks at once need two helpers; more tasks, more of them, up to the crew's size.
  crew.inOrder(
      50, 3, [](std::size_t, std::size_t) {}, [](std::size_t) { return true; });
  EXPECT_EQ(platform.threadsStarted, 2);
  crew.forEach(100, [](std::size_t, std::size_t) {});
  crew.forEach(100, [](std::size_t, std::size_t) {});
  // Six workers are the caller and five helpers: the two from before are kept, the first job adds
  // three and the second none.
  EXPECT_EQ(platform.threadsStarted, 5);
  WorkCrew alone(1);
  alone.forEach(100, [](std::size_t, std::size_t) {});
  EXPECT_EQ(platform.threadsStarted, 5);
}

}  // namespace
