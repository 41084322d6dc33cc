// The system's own platform table, called directly: the same answers from
// every operating system's implementation for identity, existence, the open
// attempts and their refusals, raw reads and writes, seeking and cutting,
// memory, the large-page hint, the writers' lock, and whether a handle is a
// terminal (the terminal itself: lagfit's progress cases, under a
// pseudo-terminal).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/platform/platform.h"
#include "tests/support/scratch_directory.h"

namespace {

using runtime::platform::AccessMode;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::SeekOrigin;

const runtime::platform::PlatformServices& system() { return runtime::platform::systemPlatform(); }

FileHandle openOrFail(const char* name, AccessMode access, Disposition disposition = Disposition::OPEN_EXISTING) {
  const auto opened = system().openFile(name, access, disposition);
  EXPECT_TRUE(opened.succeeded()) << name;
  return opened.value;
}

// The cause of a refused open attempt; an attempt that succeeds fails the
// test.
FailureCause refusal(const char* name, AccessMode access, Disposition disposition) {
  const auto opened = system().openFile(name, access, disposition);
  if (opened.succeeded()) {
    system().closeFile(opened.value);
    ADD_FAILURE() << name << " opened";
    return FailureCause::OTHER;
  }
  return opened.failure;
}

class SystemPlatform : public ::testing::Test {
 protected:
  testsupport::ScratchDirectory scratch;
};

TEST_F(SystemPlatform, AFileIsNoTerminal) {
  testsupport::writeFile("plain.txt", "x");
  const FileHandle file = openOrFail("plain.txt", AccessMode::READ);
  EXPECT_FALSE(system().isTerminal(file));
  system().closeFile(file);
}

TEST_F(SystemPlatform, IdentityDependsOnTheFileNotOnItsName) {
  testsupport::writeFile("one.txt", "1");
  testsupport::writeFile("two.txt", "2");
  const auto one = system().probeFileIdentity("one.txt");
  const auto two = system().probeFileIdentity("two.txt");
  const auto viaPath = system().probeFileIdentity((scratch.path() / "one.txt").string().c_str());
  ASSERT_TRUE(one.succeeded());
  ASSERT_TRUE(two.succeeded());
  ASSERT_TRUE(viaPath.succeeded());
  EXPECT_NE(one.value, two.value);
  EXPECT_EQ(one.value, viaPath.value);

  const FileHandle handle = openOrFail("one.txt", AccessMode::READ);
  const auto open = system().handleIdentity(handle);
  ASSERT_TRUE(open.succeeded());
  EXPECT_EQ(open.value, one.value);
  // Read and write sharing: the probe and a second open succeed meanwhile.
  ASSERT_TRUE(system().probeFileIdentity("one.txt").succeeded());
  const FileHandle second = openOrFail("one.txt", AccessMode::READWRITE);
  system().closeFile(second);
  system().closeFile(handle);
}

TEST_F(SystemPlatform, MissingNamesAndDirectories) {
  std::filesystem::create_directory("folder");
  testsupport::writeFile("file.txt", "");
  EXPECT_TRUE(system().nameExists("file.txt"));
  EXPECT_TRUE(system().nameExists("folder"));
  EXPECT_FALSE(system().nameExists("missing.txt"));

  EXPECT_EQ(system().probeFileIdentity("missing.txt").failure, FailureCause::NOT_FOUND);
  EXPECT_FALSE(system().probeFileIdentity("folder").succeeded());

  for (const AccessMode access : {AccessMode::READWRITE, AccessMode::READ, AccessMode::WRITE}) {
    SCOPED_TRACE(static_cast<int>(access));
    EXPECT_EQ(refusal("missing.txt", access, Disposition::OPEN_EXISTING), FailureCause::NOT_FOUND);
    EXPECT_EQ(refusal("no-folder/new.txt", access, Disposition::CREATE_NEW), FailureCause::NOT_FOUND);
    EXPECT_EQ(refusal("file.txt", access, Disposition::CREATE_NEW), FailureCause::EXISTS);
    EXPECT_EQ(refusal("folder", access, Disposition::OPEN_EXISTING), FailureCause::FOLDER);
  }
#ifndef _WIN32
  // A link to nothing is not seen by the existence test, and is met by the creation.
  std::filesystem::create_symlink("no-folder/target.txt", "link.txt");
  EXPECT_FALSE(system().nameExists("link.txt"));
  EXPECT_EQ(refusal("link.txt", AccessMode::READWRITE, Disposition::CREATE_NEW), FailureCause::LINK_TO_NOTHING);
#endif
  EXPECT_FALSE(std::filesystem::exists("no-folder"));
}

TEST_F(SystemPlatform, BytesPassUnchanged) {
  const std::string bytes("a\nb\r\n\x1a\r\r\n\0z", 11);
  const FileHandle handle = openOrFail("raw.txt", AccessMode::READWRITE, Disposition::CREATE_NEW);
  const auto written = system().writeFile(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<std::int32_t>(bytes.size()));
  ASSERT_TRUE(written.succeeded());
  EXPECT_EQ(written.value, 11);
  const auto position = system().seekFile(handle, 0, SeekOrigin::BEGIN);
  ASSERT_TRUE(position.succeeded());
  EXPECT_EQ(position.value, 0);
  unsigned char buffer[32] = {};
  auto count = system().readFile(handle, buffer, 32);
  ASSERT_TRUE(count.succeeded());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count.value)), bytes);
  count = system().readFile(handle, buffer, 32);
  ASSERT_TRUE(count.succeeded());
  EXPECT_EQ(count.value, 0);
  system().closeFile(handle);
  EXPECT_EQ(testsupport::readFile("raw.txt"), bytes);
}

TEST_F(SystemPlatform, SeekAndCut) {
  testsupport::writeFile("cut.txt", "0123456789");
  const FileHandle handle = openOrFail("cut.txt", AccessMode::READWRITE);
  auto position = system().seekFile(handle, 0, SeekOrigin::END);
  ASSERT_TRUE(position.succeeded());
  EXPECT_EQ(position.value, 10);
  ASSERT_TRUE(system().seekFile(handle, 4, SeekOrigin::BEGIN).succeeded());
  position = system().seekFile(handle, -1, SeekOrigin::CURRENT);
  ASSERT_TRUE(position.succeeded());
  EXPECT_EQ(position.value, 3);
  ASSERT_EQ(system().truncateAtPosition(handle), FailureCause::NONE);
  position = system().seekFile(handle, 0, SeekOrigin::CURRENT);
  ASSERT_TRUE(position.succeeded());
  EXPECT_EQ(position.value, 3);
  position = system().seekFile(handle, 0, SeekOrigin::END);
  ASSERT_TRUE(position.succeeded());
  EXPECT_EQ(position.value, 3);
  system().closeFile(handle);
  EXPECT_EQ(testsupport::readFile("cut.txt"), "012");
}

TEST_F(SystemPlatform, WritingThroughAReadHandleIsRefusedForAccess) {
  testsupport::writeFile("kept.txt", "kept");
  const FileHandle handle = openOrFail("kept.txt", AccessMode::READ);
  const unsigned char byte = 'x';
  const auto written = system().writeFile(handle, &byte, 1);
  EXPECT_EQ(written.failure, FailureCause::ACCESS);
  EXPECT_EQ(written.value, 0);
  EXPECT_EQ(system().truncateAtPosition(handle), FailureCause::ACCESS);
  system().closeFile(handle);
  EXPECT_EQ(testsupport::readFile("kept.txt"), "kept");
}

TEST_F(SystemPlatform, WriteOnlyHandle) {
  const FileHandle handle = openOrFail("out.txt", AccessMode::WRITE, Disposition::CREATE_NEW);
  const auto written = system().writeFile(handle, reinterpret_cast<const unsigned char*>("abc"), 3);
  ASSERT_TRUE(written.succeeded());
  EXPECT_EQ(written.value, 3);
  system().closeFile(handle);
  EXPECT_EQ(testsupport::readFile("out.txt"), "abc");
}

// The writers' lock of one handle keeps out the lock of another handle of
// the file until the first is closed, and never a read or a write of the
// file's bytes. Handles of one process hold locks of their own where the
// system locks open file descriptions (Linux) or handles (Windows).
TEST_F(SystemPlatform, WritersLockKeepsOutOnlyAnotherLockUntilTheClose) {
  testsupport::writeFile("table.txt", "old");
  const FileHandle holder = openOrFail("table.txt", AccessMode::READWRITE);
  ASSERT_EQ(system().lockForWriting(holder), FailureCause::NONE);
  const FileHandle other = openOrFail("table.txt", AccessMode::READWRITE);
  const auto written = system().writeFile(other, reinterpret_cast<const unsigned char*>("new"), 3);
  EXPECT_TRUE(written.succeeded());
  EXPECT_TRUE(system().seekFile(other, 0, SeekOrigin::BEGIN).succeeded());
  unsigned char bytes[4] = {};
  EXPECT_EQ(system().readFile(other, bytes, 4).value, 3);
  EXPECT_EQ(std::memcmp(bytes, "new", 3), 0);

  struct Waiter {
    FileHandle handle;
    std::atomic<bool> locked{false};
  } waiter{other};
  const auto started = system().startThread(
      [](void* argument) {
        auto& self = *static_cast<Waiter*>(argument);
        self.locked = system().lockForWriting(self.handle) == FailureCause::NONE;
      },
      &waiter);
  ASSERT_TRUE(started.succeeded());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waiter.locked) << "the second lock did not wait";
  system().closeFile(holder);
  system().joinThread(started.value);
  EXPECT_TRUE(waiter.locked);
  system().closeFile(other);
}

// A reader asks about the writers' lock through a handle open for reading:
// held while another handle holds it, free again after its close, and the
// question leaves nothing behind: the writers' lock is taken at once
// afterwards. Waiting for it ends when the holder closes.
TEST_F(SystemPlatform, ReaderTellsWhetherTheWritersLockIsHeldWithoutKeepingItOut) {
  testsupport::writeFile("table.txt", "old");
  const FileHandle reader = openOrFail("table.txt", AccessMode::READ);
  const auto free = system().writersLockHeld(reader, false);
  ASSERT_TRUE(free.succeeded());
  EXPECT_FALSE(free.value);

  const FileHandle holder = openOrFail("table.txt", AccessMode::READWRITE);
  ASSERT_EQ(system().lockForWriting(holder), FailureCause::NONE);
  const auto held = system().writersLockHeld(reader, false);
  ASSERT_TRUE(held.succeeded());
  EXPECT_TRUE(held.value);

  struct Waiter {
    FileHandle handle;
    std::atomic<bool> done{false};
    bool held = true;
  } waiter{reader};
  const auto started = system().startThread(
      [](void* argument) {
        auto& self = *static_cast<Waiter*>(argument);
        const auto outcome = system().writersLockHeld(self.handle, true);
        self.held = outcome.value || !outcome.succeeded();
        self.done = true;
      },
      &waiter);
  ASSERT_TRUE(started.succeeded());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(waiter.done) << "the wait did not wait";
  system().closeFile(holder);
  system().joinThread(started.value);
  EXPECT_FALSE(waiter.held);

  // Nothing of the reader's question stays: a writer gets the lock at once
  // (a lock left behind would hold this test until its time is up).
  const FileHandle next = openOrFail("table.txt", AccessMode::READWRITE);
  EXPECT_EQ(system().lockForWriting(next), FailureCause::NONE);
  system().closeFile(next);
  system().closeFile(reader);
}

TEST(SystemPlatformMemory, ObtainsAndReleases) {
  void* memory = system().obtainMemory(1024);
  ASSERT_NE(memory, nullptr);
  std::memset(memory, 0xA5, 1024);
  system().releaseMemory(memory);
}

// The large-page hint changes nothing that is stored, whatever the stretch:
// empty, smaller than a page, or reaching into pages that other data shares.
TEST(SystemPlatformMemory, LargePageHintLeavesTheStretchAndItsNeighboursAsTheyWere) {
  static unsigned char table[5 << 20];
  for (std::size_t i = 0; i < sizeof table; ++i) table[i] = static_cast<unsigned char>(i * 7);
  system().preferLargePages(table + 1, 0);
  system().preferLargePages(table + 3, 100);
  system().preferLargePages(table + 1, sizeof table - 2);
  for (std::size_t i = 0; i < sizeof table; ++i) {
    ASSERT_EQ(table[i], static_cast<unsigned char>(i * 7)) << "byte " << i;
  }
}

}  // namespace
