// Outputs written whole: the old file until the new one is complete and in
// place, nothing left of a run that fails (its writes, flushes and moves made
// to fail by a stand-in platform table), names that cannot be outputs, links,
// and the sets of files committed together under their folders' lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/errors.h"
#include "cli/streams.h"
#include "runtime/platform/platform.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::Outcome;
using testsupport::readFile;
using testsupport::ScratchDirectory;
using testsupport::writeFile;

// Runs OutputDestination and OutputSet on real files in a ScratchDirectory, then reads back the
// contents and, through namesIn, the names in the folder, so that a temporary or lock file left
// behind shows. Faults come from StandInPlatform, which puts a changed copy of the system's table
// in place until it is destroyed; failureOf turns the RunFailure that follows into text. The file
// names are relative, so a test makes its ScratchDirectory before it touches a file. This name
// must match the lock file that a commit uses.
constexpr char LOCK_FILE[] = ".lagtable-commit.lock";

// The system's table with failures a test asks for; installed while it lives.
class StandInPlatform {
 public:
  // Counts down with each write and fails the one that finds 0. From 1, the first write leaves 0,
  // the second fails and leaves -1, and later writes go through.
  std::optional<int> failingWrite;  // its index among the file writes, from 0
  FailureCause writeCause = FailureCause::DISK_FULL;
  FailureCause flushCause = FailureCause::NONE;
  FailureCause moveCause = FailureCause::NONE;
  // Runs once, before the first request for a lock is passed on to the system.
  std::function<void()> beforeFirstLock;
  int locks = 0;

  // The table starts as a copy of the system's, so entries not replaced here stay real. The
  // replacements capture nothing and reach this object through active, which is therefore set
  // before the table is installed and allows one StandInPlatform at a time.
  StandInPlatform() : services_(runtime::platform::systemPlatform()) {
    active = this;
    services_.writeFile = [](FileHandle handle, const unsigned char* bytes, std::int32_t count) {
      if (active->failingWrite && (*active->failingWrite)-- == 0) {
        // Half of the bytes do reach the file before the failure is reported, as on a disk that
        // fills up in the middle of a write: of 4096 bytes, 2048.
        runtime::platform::systemPlatform().writeFile(handle, bytes, count / 2);
        return Outcome<std::int32_t>{count / 2, active->writeCause};
      }
      return runtime::platform::systemPlatform().writeFile(handle, bytes, count);
    };
    services_.flushToDisk = [](FileHandle handle) {
      if (active->flushCause != FailureCause::NONE) return active->flushCause;
      return runtime::platform::systemPlatform().flushToDisk(handle);
    };
    services_.moveFile = [](const char* from, const char* to, bool replace) {
      if (active->moveCause != FailureCause::NONE) return active->moveCause;
      return runtime::platform::systemPlatform().moveFile(from, to, replace);
    };
    services_.lockForWriting = [](FileHandle handle) {
      if (active->locks++ == 0 && active->beforeFirstLock) active->beforeFirstLock();
      return runtime::platform::systemPlatform().lockForWriting(handle);
    };
    runtime::platform::installPlatform(&services_);
  }
  ~StandInPlatform() {
    // The table goes first, because its entries use active and must not be called once that is
    // null.
    runtime::platform::installPlatform(nullptr);
    active = nullptr;
  }
  // The installed table and active both point into this one object, so a copy would not be the one
  // in use.
  StandInPlatform(const StandInPlatform&) = delete;
  StandInPlatform& operator=(const StandInPlatform&) = delete;

 private:
  static inline StandInPlatform* active = nullptr;
  runtime::platform::PlatformServices services_;
};

// Catches RunFailure alone: an error of another type escapes and fails the test. "no failure"
// equals no expected message.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cli::RunFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

// The names in a folder, in order, dot files too.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Tried out because making a link can need a special right, as on Windows. The target need not
// exist for a link to be made, and the probe is removed so that it does not turn up in a later
// listing.
bool linksCanBeMade() {
  std::error_code error;
  fs::create_symlink("probe-target", "probe-link", error);
  if (error) return false;
  fs::remove("probe-link", error);
  return true;
}

const std::string LARGE(300000, 'n');  // more than one buffer of the output

TEST(OutputFiles, TheOldFileStaysUntilTheWholeNewOneIsInPlace) {
  const ScratchDirectory scratch;
  std::ostringstream standardOutput;
  writeFile("out.txt", "old\n");
  {
    cli::OutputDestination output(std::string("out.txt"), standardOutput);
    output.write("new ");
    output.write(LARGE);
    // LARGE has already forced part of the new text out to disk, so this would fail if the writing
    // went to out.txt itself.
    EXPECT_EQ(readFile("out.txt"), "old\n");
    const auto names = namesIn(".");
    // An assertion that stops the test, since names[0] is read next. A dot sorts before a letter,
    // which puts the temporary file first.
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[0].substr(0, 9), ".out.txt.");
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".tmp");
    output.finish();
  }
  EXPECT_EQ(readFile("out.txt"), "new " + LARGE);
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"out.txt"});
  {
    // Destroyed without finish: the half text must be dropped with its temporary file, and the
    // output of the block before must stay.
    cli::OutputDestination unfinished(std::string("out.txt"), standardOutput);
    unfinished.write("half");
  }
  EXPECT_EQ(readFile("out.txt"), "new " + LARGE);
  EXPECT_EQ(namesIn("."), std::vector<std::string>{"out.txt"});
}

TEST(OutputFiles, AFailedWriteFlushOrMoveLeavesTheOldFileAndNothingElse) {
  struct Fault {
    std::function<void(StandInPlatform&)> inject;
    std::string message;
  };
  const std::vector<Fault> faults{
      {[](StandInPlatform& p) { p.failingWrite = 0; }, "cannot write out.txt: No space left on device"},
      {[](StandInPlatform& p) {
         // The second write fails, when part of the new text already lies in the temporary file.
         p.failingWrite = 1;
         p.writeCause = FailureCause::FILE_TOO_LARGE;
       },
       "cannot write out.txt: File too large"},
      {[](StandInPlatform& p) { p.flushCause = FailureCause::DISK_FULL; },
       "cannot write out.txt: No space left on device"},
      {[](StandInPlatform& p) { p.moveCause = FailureCause::ACCESS; }, "cannot write out.txt: Permission denied"},
  };
  for (const Fault& fault : faults) {
    // A new folder for each fault. It is declared before the platform, so it is destroyed after
    // it, with the system's own table back in place.
    const ScratchDirectory scratch;
    writeFile("out.txt", "old\n");
    std::ostringstream standardOutput;
    StandInPlatform platform;
    fault.inject(platform);
    // The output lives inside the action, so the exception has destroyed it, and its temporary
    // file with it, before the folder is listed below.
    EXPECT_EQ(failureOf([&] {
                cli::OutputDestination output(std::string("out.txt"), standardOutput);
                // The two texts make 600000 bytes, enough for the second file write that
                // failingWrite = 1 waits for.
                output.write(LARGE);
                output.write(LARGE);
                output.finish();
              }),
              fault.message);
    EXPECT_EQ(readFile("out.txt"), "old\n") << fault.message;
    EXPECT_EQ(namesIn("."), std::vector<std::string>{"out.txt"}) << fault.message;
  }
}

TEST(OutputFiles, NamesThatCannotBeOutputsAreRefusedBeforeAnythingIsWritten) {
  const ScratchDirectory scratch;
  fs::create_directory("folder");
  writeFile("file", "a file\n");
  writeFile("kept.txt", "kept\n");
  writeFile("protected.txt", "protected\n");
  // On POSIX systems, moving a file over another needs the right to write to the folder, not to
  // the file replaced. The refusal must therefore come from a look at the file itself.
  fs::permissions("protected.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct Refusal {
    std::string path;
    cli::ExistingOutput existing;
    std::string message;
  };
  // The folder is listed under both rules: with REFUSE too it is reported as a directory, not as
  // an existing file that --force would overwrite.
  std::vector<Refusal> refusals{
      {"folder", cli::ExistingOutput::REPLACE, "cannot write folder: Is a directory"},
      {"no-folder/out.txt", cli::ExistingOutput::REPLACE, "cannot write no-folder/out.txt: No such file or directory"},
      {"file/out.txt", cli::ExistingOutput::REPLACE, "cannot write file/out.txt: Not a directory"},
      {"protected.txt", cli::ExistingOutput::REPLACE, "cannot write protected.txt: Permission denied"},
      {"kept.txt", cli::ExistingOutput::REFUSE, "'kept.txt' exists; nothing was written (--force overwrites it)"},
      {"folder", cli::ExistingOutput::REFUSE, "cannot write folder: Is a directory"},
  };
  if (linksCanBeMade()) {
    fs::create_symlink("nothing", "dangling");
    refusals.push_back({"dangling", cli::ExistingOutput::REPLACE,
                        "cannot write dangling: it is a link to a file that does not exist"});
  }
  std::ostringstream standardOutput;
  for (const Refusal& refusal : refusals) {
    // Only the constructor runs, so the refusal has to come before the first write or finish.
    EXPECT_EQ(failureOf([&] { cli::OutputDestination(refusal.path, standardOutput, refusal.existing); }),
              refusal.message);
  }
  EXPECT_EQ(readFile("kept.txt"), "kept\n");
  EXPECT_EQ(readFile("protected.txt"), "protected\n");
  std::vector<std::string> names{"file", "folder", "kept.txt", "protected.txt"};
  // symlink_status looks at the link itself; fs::exists would follow it to the missing file and
  // say no. The name sorts before the others, so it goes in at the front.
  if (fs::is_symlink(fs::symlink_status("dangling"))) names.insert(names.begin(), "dangling");
  EXPECT_EQ(namesIn("."), names);
  // A read-only file may not be deletable on Windows, so the right to write is given back before
  // the scratch directory ends.
  fs::permissions("protected.txt", fs::perms::owner_write, fs::perm_options::add);
}

TEST(OutputFiles, ALinkStandsForTheFileAtItsEnd) {
  const ScratchDirectory scratch;
  if (!linksCanBeMade()) GTEST_SKIP() << "no symbolic links can be made here";
  fs::create_directory("data");
  writeFile("data/table.txt", "old\n");
  // This is mode 0640, where a new file under the common umask 022 would get 0644, so the last
  // check can tell kept permissions from default ones.
  fs::permissions("data/table.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("data/table.txt", "link");
  std::ostringstream standardOutput;
  cli::OutputDestination output(std::string("link"), standardOutput);
  output.write("new\n");
  EXPECT_EQ(namesIn("data").size(), 2U);  // the temporary file lies beside the link's end
  output.finish();
  // A move onto the name "link" would have put a plain file in place of the link and left
  // data/table.txt old.
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_EQ(readFile("data/table.txt"), "new\n");
  EXPECT_EQ(namesIn("data"), std::vector<std::string>{"table.txt"});
  // The new file keeps the permissions of the one it replaced.
  EXPECT_EQ(fs::status("data/table.txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(OutputSets, NoFileIsPlacedUntilEveryOutputIsComplete) {
  const ScratchDirectory scratch;
  writeFile("a.txt", "old a\n");
  writeFile("b.txt", "old b\n");
  std::ostringstream standardOutput;
  {
    cli::OutputSet outputs(cli::ExistingOutput::REPLACE);
    outputs.add(std::string("a.txt"), standardOutput).write("new a\n");
    outputs.add(std::string("b.txt"), standardOutput).write("new b\n");
    outputs.add(std::string("c.txt"), standardOutput);
    // finish on an output of a set completes its text but does not place it; that waits for
    // commit.
    outputs.output("a.txt").finish();
    EXPECT_EQ(readFile("a.txt"), "old a\n");
    EXPECT_FALSE(fs::exists("c.txt"));
    // An output added without text can be found again by its name and written until the commit.
    outputs.output("c.txt").write("new c\n");
    outputs.commit();
  }
  EXPECT_EQ(readFile("a.txt"), "new a\n");
  EXPECT_EQ(readFile("b.txt"), "new b\n");
  EXPECT_EQ(readFile("c.txt"), "new c\n");
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

  // The second file fails: the first is not placed either.
  StandInPlatform platform;
  // Both texts are short and take one write each: write 0 is for a.txt and write 1 for b.txt, so
  // the failure comes when a.txt has already been written out.
  platform.failingWrite = 1;
  EXPECT_EQ(failureOf([&] {
              cli::OutputSet outputs(cli::ExistingOutput::REPLACE);
              outputs.add(std::string("a.txt"), standardOutput).write("newer a\n");
              outputs.add(std::string("b.txt"), standardOutput).write("newer b\n");
              outputs.commit();
            }),
            "cannot write b.txt: No space left on device");
  EXPECT_EQ(readFile("a.txt"), "new a\n");
  EXPECT_EQ(readFile("b.txt"), "new b\n");
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

TEST(OutputSets, AFileThatAppearsDuringTheRunIsKeptAndTheSetUndone) {
  const ScratchDirectory scratch;
  std::ostringstream standardOutput;
  cli::OutputSet outputs(cli::ExistingOutput::REFUSE);
  outputs.add(std::string("a.txt"), standardOutput).write("new a\n");
  outputs.add(std::string("b.txt"), standardOutput).write("new b\n");
  // Neither file existed when it was added, so add let both pass. The commit has to look again to
  // find this one.
  writeFile("b.txt", "precious\n");
  EXPECT_EQ(failureOf([&] { outputs.commit(); }), "'b.txt' exists; nothing was written (--force overwrites it)");
  EXPECT_EQ(readFile("b.txt"), "precious\n");
  // Nothing stood in the way of a.txt, but a set is placed whole or not at all.
  EXPECT_FALSE(fs::exists("a.txt"));
  // Now that b.txt exists, the same refusal comes already from add.
  EXPECT_EQ(failureOf([&] { outputs.add(std::string("b.txt"), standardOutput); }),
            "'b.txt' exists; nothing was written (--force overwrites it)");
}

TEST(OutputSets, OneFileNamedForTwoOutputsIsRefused) {
  const ScratchDirectory scratch;
  fs::create_directory("sub");
  std::ostringstream standardOutput;
  cli::OutputSet outputs(cli::ExistingOutput::REPLACE);
  outputs.add(std::string("sub/x.txt"), standardOutput);
  // The two spellings differ as text but lead to one file, so names must be resolved before they
  // are compared. The message quotes the second as it was given.
  EXPECT_EQ(failureOf([&] { outputs.add(std::string("./sub/../sub/x.txt"), standardOutput); }),
            "'./sub/../sub/x.txt' is named for two outputs; nothing was written");
}

// A run that finds the lock file it locked gone from its name (the run
// before it removed it on leaving) starts again, and the last run to leave
// removes the lock file, also one that a killed run left behind.
TEST(OutputSets, TheCommitLockIsTakenOnTheFileItsNameStandsFor) {
  const ScratchDirectory scratch;
  writeFile(LOCK_FILE, "");
  std::ostringstream standardOutput;
  StandInPlatform platform;
  // Windows removes no file that a process holds open; there the name stays
  // the locked file's.
  static bool removed = false;
  // The lock file is open by now but not yet locked. Removing it and writing a new one under its
  // name leaves the run with a lock on a file that the name no longer stands for, so it must open
  // and lock again: two requests. Where the removal fails, the name still fits and one request is
  // enough.
  platform.beforeFirstLock = [] {
    std::error_code error;
    removed = fs::remove(LOCK_FILE, error);
    writeFile(LOCK_FILE, "");
  };
  cli::OutputSet outputs(cli::ExistingOutput::REPLACE);
  outputs.add(std::string("a.txt"), standardOutput).write("a\n");
  outputs.add(std::string("b.txt"), standardOutput).write("b\n");
  outputs.commit();
  EXPECT_EQ(platform.locks, removed ? 2 : 1);
  EXPECT_EQ(readFile("a.txt") + readFile("b.txt"), "a\nb\n");
  // The set is still alive here, so the commit itself must have removed the lock file and the
  // temporary files, not the destructor.
  EXPECT_EQ(namesIn("."), (std::vector<std::string>{"a.txt", "b.txt"}));
}

}  // namespace
