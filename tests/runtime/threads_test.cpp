// Helper threads on the system's own services: a body runs on its thread
// with room on its stack, and the lock and condition of the helpers hand
// work back and forth without a lost wake-up.
#include "runtime/threads.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Turns between the main thread and a helper: each waits for its own turn,
// counts, and gives the turn to the other.
struct Turns {
  runtime::HelperLock lock;
  runtime::HelperCondition changed;
  int count = 0;
  bool helpersTurn = false;
  static constexpr int ROUNDS = 2000;

  void take(bool helper) {
    std::unique_lock held(lock);
    changed.wait(held, [&] { return helpersTurn == helper; });
    ++count;
    helpersTurn = !helper;
    changed.notifyOne();
  }
};

TEST(HelperThreads, LockAndConditionHandTheTurnBackAndForth) {
  Turns turns;
  runtime::HelperThread thread{};
  ASSERT_TRUE(runtime::startHelperThread(
      [](void* argument) {
        for (int round = 0; round < Turns::ROUNDS; ++round) static_cast<Turns*>(argument)->take(true);
      },
      &turns, thread));
  for (int round = 0; round < Turns::ROUNDS; ++round) turns.take(false);
  runtime::joinHelperThread(thread);
  EXPECT_EQ(turns.count, 2 * Turns::ROUNDS);
}

// Far more than any body of a run needs: the stack of a helper has room for it.
constexpr std::size_t DEEP = std::size_t{128} * 1024;

void useStack(void* result) {
  volatile unsigned char block[DEEP];
  for (std::size_t i = 0; i < DEEP; i += 512) block[i] = static_cast<unsigned char>(i >> 9U);
  std::size_t sum = 0;
  for (std::size_t i = 0; i < DEEP; i += 512) sum += block[i];
  *static_cast<std::size_t*>(result) = sum;
}

TEST(HelperThreads, ABodyHasRoomOnItsStack) {
  std::size_t sum = 0;
  runtime::HelperThread thread{};
  ASSERT_TRUE(runtime::startHelperThread(useStack, &sum, thread));
  runtime::joinHelperThread(thread);
  std::size_t expected = 0;
  for (std::size_t i = 0; i < DEEP; i += 512) expected += (i >> 9U) & 0xFFU;
  EXPECT_EQ(sum, expected);
}

}  // namespace
