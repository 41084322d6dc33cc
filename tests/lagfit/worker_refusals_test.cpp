// A whole run of lagfit, in process, with its workers refused: a helper
// that cannot be started leaves the bytes of TPM.TXT, the observed table,
// the JSON and the report as they are with every helper; memory refused on
// the helpers of the counting pass, or on every thread of the bootstrap,
// ends the run with the companions' one-line report and status 1, and no
// output written. The program's allocations all pass through the operator
// new of this file, which refuses them on demand; so this test is a
// program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/program.h"
#include "lagfit/fit_options.h"
#include "lagfit/fit_run.h"
#include "runtime/platform/platform.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

enum class Refusal : int {
  NONE,
  ON_HELPERS,               // every allocation on a thread other than the test's
  LARGE_ONCE_HELPERS_START  // on every thread, those of a table, from the first helper's start
};

// A table's allocation, never a message's. (The count tables come from
// calloc, out of sight here; the simulations' own tables do not.)
constexpr std::size_t LARGE = std::size_t{8} << 10U;

std::atomic<Refusal> refusal{Refusal::NONE};
std::atomic<bool> helperStarted{false};
const std::thread::id TEST_THREAD = std::this_thread::get_id();

bool refused(std::size_t size) {
  switch (refusal.load(std::memory_order_relaxed)) {
    case Refusal::NONE:
      return false;
    case Refusal::ON_HELPERS:
      return std::this_thread::get_id() != TEST_THREAD;
    case Refusal::LARGE_ONCE_HELPERS_START:
      return size >= LARGE && helperStarted.load();
  }
  return false;
}

void* allocate(std::size_t size) {
  if (refused(size)) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Over-aligned blocks are cut from a larger one, whose address is kept just
// before the block: the C library of every system has malloc, not all have
// aligned_alloc.
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  if (refused(size)) throw std::bad_alloc();
  const auto align = static_cast<std::size_t>(alignment);
  void* const whole = std::malloc(size + align + sizeof(void*));
  if (whole == nullptr) throw std::bad_alloc();
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(whole) + sizeof(void*);
  void* const block = reinterpret_cast<void*>((start + align - 1) / align * align);
  static_cast<void**>(block)[-1] = whole;
  return block;
}

void freeAligned(void* block) {
  if (block != nullptr) std::free(static_cast<void**>(block)[-1]);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*tag*/) noexcept {
  try {
    return allocateAligned(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
  return operator new(size, alignment, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t /*alignment*/, const std::nothrow_t& /*tag*/) noexcept {
  freeAligned(block);
}
void operator delete[](void* block, std::align_val_t /*alignment*/, const std::nothrow_t& /*tag*/) noexcept {
  freeAligned(block);
}
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t /*alignment*/) noexcept { freeAligned(block); }
void operator delete[](void* block, std::align_val_t /*alignment*/) noexcept { freeAligned(block); }
void operator delete(void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept { freeAligned(block); }
void operator delete[](void* block, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  freeAligned(block);
}

namespace {

namespace fs = std::filesystem;

// The fake platform's table, with each thread start noted before it is
// made: no task of a job runs before its helpers are started.
runtime::platform::PlatformServices watchedServices;
runtime::platform::Outcome<runtime::platform::ThreadHandle> (*fakeStart)(void (*)(void*), void*) = nullptr;

runtime::platform::Outcome<runtime::platform::ThreadHandle> noteStart(void (*body)(void*), void* argument) {
  helperStarted = true;
  return fakeStart(body, argument);
}

struct Ended {
  int status = 0;
  std::string out;
  std::string err;
  std::vector<std::string> files;  // the bytes of each output, "" where there is none
};

// lagfit on the arguments in the scratch directory, on a machine of four
// processors of which `startsAllowed` helpers can be started (none: all).
Ended runLagfit(const std::vector<std::string>& arguments, const std::vector<std::string>& outputs,
                std::optional<int> startsAllowed, Refusal refusing) {
  testsupport::FakePlatform platform;
  platform.processors = 4;
  platform.threadStartsAllowed = startsAllowed;
  watchedServices = runtime::platform::activePlatform();
  fakeStart = watchedServices.startThread;
  watchedServices.startThread = noteStart;
  runtime::platform::installPlatform(&watchedServices);
  for (const std::string& output : outputs) fs::remove(output);
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  std::ostringstream out;
  std::ostringstream err;
  helperStarted = false;
  refusal = refusing;
  Ended ended;
  ended.status = cli::runProgram(lagfit::lagfitProgram(), views, out, err, [&](const cli::ParsedArguments& parsed) {
    return lagfit::runFit(lagfit::fitOptionsFrom(parsed), out, err);
  });
  refusal = Refusal::NONE;
  ended.out = out.str();
  ended.err = err.str();
  for (const std::string& output : outputs)
    ended.files.push_back(fs::exists(output) ? testsupport::readFile(output) : "");
  return ended;
}

// A chain of `states` states, each line a long label, so that a few
// megabytes hold a data set whose bootstrap is quick.
std::string observations(std::size_t count, std::size_t states, std::uint64_t seed) {
  std::string text;
  std::uint64_t x = seed;
  std::size_t state = 0;
  for (std::size_t at = 0; at < count; ++at) {
    x = x * 6364136223846793005U + 1442695040888963407U;
    // Mostly a step to the next state, sometimes a stay or a jump.
    const std::uint64_t draw = (x >> 33U) % 10U;
    state = draw < 6 ? (state + 1) % states : draw < 8 ? state : static_cast<std::size_t>(x >> 40U) % states;
    text += "a-state-with-a-long-name-to-fill-the-blocks-";
    text += static_cast<char>('a' + state);
    text += '\n';
  }
  return text;
}

const std::vector<std::string> OUTPUTS{"TPM.TXT", "observed.txt", "fit.json"};

TEST(WorkerRefusals, FewerHelpersGiveTheSameBytes) {
  testsupport::ScratchDirectory scratch;
  // Over three blocks of the pass, and lags past those a block counts
  // itself, swept by a crew of their own.
  testsupport::writeFile("s.txt", observations(80000, 5, 7));
  const std::vector<std::string> arguments{"--observed", "observed.txt", "--lags", "20", "--json=fit.json", "s.txt"};
  const Ended all = runLagfit(arguments, OUTPUTS, std::nullopt, Refusal::NONE);
  ASSERT_EQ(all.status, 0) << all.err;
  ASSERT_NE(all.out.find("bootstrap"), std::string::npos) << all.out;
  for (const int allowed : {0, 1}) {
    const Ended fewer = runLagfit(arguments, OUTPUTS, allowed, Refusal::NONE);
    EXPECT_EQ(fewer.status, 0) << allowed;
    EXPECT_EQ(fewer.out, all.out) << allowed;
    EXPECT_EQ(fewer.err, all.err) << allowed;
    EXPECT_EQ(fewer.files, all.files) << allowed;
  }
}

TEST(WorkerRefusals, MemoryRefusedOnTheHelpersOfThePassIsTheOneLineReport) {
  testsupport::ScratchDirectory scratch;
  testsupport::writeFile("s.txt", observations(300000, 5, 11));
  const Ended refused = runLagfit({"--json=fit.json", "s.txt"}, OUTPUTS, std::nullopt, Refusal::ON_HELPERS);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "lagfit: not enough memory\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.files, std::vector<std::string>(OUTPUTS.size()));
}

TEST(WorkerRefusals, TheBootstrapGoesOnWithoutItsHelpersAndEndsAsTheReportWithoutTheCaller) {
  testsupport::ScratchDirectory scratch;
  // Saved counts: no pass, so the bootstrap's helpers are the run's first.
  testsupport::writeFile("s.txt", observations(60000, 5, 13));
  const Ended saved = runLagfit({"--save-counts", "s.counts", "s.txt"}, {}, std::nullopt, Refusal::NONE);
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::vector<std::string> arguments{"--json=fit.json", "--counts", "s.counts"};
  const Ended all = runLagfit(arguments, OUTPUTS, std::nullopt, Refusal::NONE);
  ASSERT_EQ(all.status, 0) << all.err;
  // The calling thread takes over what the helpers were refused.
  const Ended helpersRefused = runLagfit(arguments, OUTPUTS, std::nullopt, Refusal::ON_HELPERS);
  EXPECT_EQ(helpersRefused.status, 0) << helpersRefused.err;
  EXPECT_EQ(helpersRefused.out, all.out);
  EXPECT_EQ(helpersRefused.files, all.files);
  // Refused on the calling thread too, the bootstrap ends the run.
  const Ended everyThread = runLagfit(arguments, OUTPUTS, std::nullopt, Refusal::LARGE_ONCE_HELPERS_START);
  EXPECT_EQ(everyThread.status, 1);
  EXPECT_EQ(everyThread.err, "lagfit: not enough memory\n");
  EXPECT_EQ(everyThread.out, "");
  EXPECT_EQ(everyThread.files, std::vector<std::string>(OUTPUTS.size()));
}

}  // namespace
