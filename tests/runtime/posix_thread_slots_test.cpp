// A thread start that the system refuses gives back the slot it took: after
// more refused starts than the platform file has slots, a start with room
// for its stack succeeds. The refusals come from an address-space limit
// below what the process already uses, so that no stack can be mapped.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include "runtime/threads.h"

namespace {

// Far more than the slots of the platform file, which a run never fills.
constexpr int REFUSED_STARTS = 100;

void countRun(void* runs) { ++*static_cast<int*>(runs); }

TEST(ThreadSlots, ARefusedStartGivesBackItsSlot) {
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_AS, &original), 0);
  rlimit tight = original;
  tight.rlim_cur = rlim_t{1} << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
  int runs = 0;
  int started = 0;
  for (int attempt = 0; attempt < REFUSED_STARTS; ++attempt) {
    runtime::HelperThread thread{};
    if (runtime::startHelperThread(countRun, &runs, thread)) {
      ++started;
      runtime::joinHelperThread(thread);
    }
  }
  ASSERT_EQ(::setrlimit(RLIMIT_AS, &original), 0);
  ASSERT_EQ(started, 0) << "the limit refused no start, so the test shows nothing";

  runtime::HelperThread thread{};
  ASSERT_TRUE(runtime::startHelperThread(countRun, &runs, thread));
  runtime::joinHelperThread(thread);
  EXPECT_EQ(runs, 1);
}

}  // namespace
