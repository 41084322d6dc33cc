// The commit lock of folders and the moves of a commit.
#include "cli/output_commit.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "cli/errors.h"

namespace cli {

using runtime::platform::AccessMode;
using runtime::platform::activePlatform;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::FileIdentity;
using runtime::platform::NO_HANDLE;

namespace {

// Bounds the create-or-open loop of openLockFile; once it is spent the caller gets NO_HANDLE and
// that folder goes without a lock.
constexpr int OPENING_ATTEMPTS = 100;
// Each new start follows another run's whole commit; a file system whose
// identities would never match is committed without the locks after these.
constexpr int LOCKING_ATTEMPTS = 10000;

struct FolderLock {
  std::string name;
  FileHandle handle = NO_HANDLE;
  FileIdentity identity;
  bool held = false;
};

// The lock file of the name, opened for its lock, made where it is missing;
// NO_HANDLE where it can be neither.
FileHandle openLockFile(const std::string& name) {
  const auto& platform = activePlatform();
  for (int attempt = 0; attempt < OPENING_ATTEMPTS; ++attempt) {
    // Exclusive creation comes first and plain opening second. EXISTS here followed by NOT_FOUND
    // below means the file vanished between the two calls, the one case worth another round.
    const auto made = platform.openFile(name.c_str(), AccessMode::READWRITE, Disposition::CREATE_NEW);
    if (made.succeeded()) return made.value;
    if (made.failure != FailureCause::EXISTS) return NO_HANDLE;
    const auto opened = platform.openFile(name.c_str(), AccessMode::READWRITE, Disposition::OPEN_EXISTING);
    if (opened.succeeded()) return opened.value;
    if (opened.failure != FailureCause::NOT_FOUND) return NO_HANDLE;  // else removed in between: again
  }
  return NO_HANDLE;
}

// Holds the folder locks for as long as the object lives: the constructor waits for them, the
// destructor lets them go.
class CommitLocks {
 public:
  explicit CommitLocks(std::vector<std::string> names) : names_(std::move(names)) {
    for (int attempt = 1; !takeAll(); ++attempt) {
      giveUpAll();
      // Tested after giveUpAll, so this return leaves locks_ empty and the commit goes on with no
      // lock held.
      if (attempt == LOCKING_ATTEMPTS) return;
    }
  }
  ~CommitLocks() {
    // An entry whose lock could not be taken is only closed; releaseLockFile is kept for files
    // this run has locked.
    for (const FolderLock& lock : locks_) {
      if (lock.held) {
        activePlatform().releaseLockFile(lock.handle, lock.name.c_str());
      } else {
        activePlatform().closeFile(lock.handle);
      }
    }
  }
  CommitLocks(const CommitLocks&) = delete;
  CommitLocks& operator=(const CommitLocks&) = delete;

 private:
  // Whether every lock was taken on the file its name still stands for.
  bool takeAll() {
    const auto& platform = activePlatform();
    for (const std::string& name : names_) {
      const FileHandle handle = openLockFile(name);
      if (handle == NO_HANDLE) continue;
      const auto identity = platform.handleIdentity(handle);
      // Two spellings of one folder give different names but the same lock file, which only the
      // identity shows. The second handle is closed so that no file is locked twice.
      const bool known = std::any_of(locks_.begin(), locks_.end(),
                                     [&](const FolderLock& lock) { return lock.identity == identity.value; });
      if (!identity.succeeded() || known) {
        platform.closeFile(handle);
        continue;
      }
      locks_.push_back(FolderLock{name, handle, identity.value, false});
    }
    // Volume first, then index: files opened as (2, 3), (1, 9), (1, 4) are locked as (1, 4), (1,
    // 9), (2, 3).
    std::sort(locks_.begin(), locks_.end(), [](const FolderLock& a, const FolderLock& b) {
      return std::tie(a.identity.volume, a.identity.index) < std::tie(b.identity.volume, b.identity.index);
    });
    for (FolderLock& lock : locks_) {
      if (platform.lockForWriting(lock.handle) != FailureCause::NONE) continue;
      lock.held = true;
      // Must follow the lock, because the wait for it may have lasted through another run's
      // commit. Checked earlier, the name could still change before the lock is held.
      const auto named = platform.probeFileIdentity(lock.name.c_str());
      if (!named.succeeded() || !(named.value == lock.identity)) return false;
    }
    return true;
  }

  void giveUpAll() {
    for (const FolderLock& lock : locks_) activePlatform().closeFile(lock.handle);
    locks_.clear();
  }

  std::vector<std::string> names_;
  std::vector<FolderLock> locks_;
};

}  // namespace

void commitOutputs(const std::vector<OutputFile*>& files, ExistingOutput existing) {
  std::vector<OutputFile*> moved;
  std::vector<std::string> lockNames;
  for (OutputFile* file : files) {
    if (file->streamed()) continue;
    moved.push_back(file);
    lockNames.push_back(file->lockName());
  }
  // Sorting only brings equal names together for unique; the locking order is set later, by
  // identity. Files in a/, b/ and a/ leave two names.
  std::sort(lockNames.begin(), lockNames.end());
  lockNames.erase(std::unique(lockNames.begin(), lockNames.end()), lockNames.end());
  // Declared at function level so that the locks outlast every move, and also the unplace calls
  // when an exception leaves the function.
  std::optional<CommitLocks> locks;
  if (!moved.empty()) locks.emplace(std::move(lockNames));

  const bool replace = existing == ExistingOutput::REPLACE;
  std::vector<OutputFile*> placed;
  for (OutputFile* file : moved) {
    const FailureCause cause = file->place(replace);
    if (cause == FailureCause::NONE) {
      placed.push_back(file);
      continue;
    }
    if (!replace) {
      // Runs while the locks are still held; files not yet placed keep their temporary files,
      // which their own destructors remove.
      for (OutputFile* earlier : placed) earlier->unplace();
    }
    // refuseExisting throws, so the general message below is left for other causes and for commits
    // that replace.
    if (cause == FailureCause::EXISTS && !replace) refuseExisting(file->path());
    throw RunFailure("cannot write " + file->path() + ": " + reasonOf(cause));
  }
}

}  // namespace cli
