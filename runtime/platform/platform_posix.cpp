// The platform layer on POSIX systems: the start-up of the process (standard
// descriptors held open, the signals of failed writes ignored), descriptors
// for handles, stat identity (device and inode), open(2) with the three
// dispositions and accesses of the unit layer, errno turned into the
// portable failure causes, the flush, rename and lock files of the
// companions' outputs, and threads.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
#include <fpu_control.h>
#endif

#include "runtime/platform/internal/thread_starts.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/posix_errors_testing.h"
#include "runtime/platform/thread_sync.h"

namespace runtime::platform {

FailureCause causeOfError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FailureCause::NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return FailureCause::ACCESS;
    case EISDIR:
      return FailureCause::FOLDER;
    case EEXIST:
      return FailureCause::EXISTS;
    case EMFILE:
    case ENFILE:
      return FailureCause::TOO_MANY_OPEN_FILES;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FailureCause::DISK_FULL;
    case EFBIG:
      return FailureCause::FILE_TOO_LARGE;
    case EINVAL:
    case EBADF:
      return FailureCause::INVALID;
    default:
      return FailureCause::OTHER;
  }
}

namespace {

template <typename Value>
Outcome<Value> failed(FailureCause cause) {
  return {Value{}, cause};
}

int descriptorOf(FileHandle handle) { return static_cast<int>(handle); }

// The cause of a write-side failure: a descriptor that was not opened for
// writing is refused for access, whatever errno the call chose to say so with.
FailureCause writingFailure(FileHandle handle, int error) {
  const int flags = ::fcntl(descriptorOf(handle), F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return FailureCause::ACCESS;
  return causeOfError(error);
}

// A standard descriptor that the process was started without is opened on
// the null device: otherwise the first file the run opens would take its
// number, and a report or the stop message meant for the channel would land
// in that file. Opening the lowest free descriptor gives each one its own
// number, since those below it are open by then. Where the null device
// cannot be opened the descriptor stays closed; there is nothing better to
// put there.
void holdStandardDescriptors() {
  for (const int descriptor : {STANDARD_INPUT, STANDARD_OUTPUT, STANDARD_ERROR}) {
    if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", descriptor == STANDARD_INPUT ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) ::close(opened);
  }
}

// A write to a pipe whose reader has gone raises SIGPIPE, and one past the
// file-size limit SIGXFSZ; both end the process by default, in the middle of
// a table and without a report. Ignored, they make the write fail with
// EPIPE or EFBIG, which take the paths of every other failed write, as on
// systems without these signals. An interrupt keeps its default action.
void ignoreSignalsOfFailedWrites() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, nullptr);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void prepareProcess() {
  holdStandardDescriptors();
  ignoreSignalsOfFailedWrites();
}

FileHandle standardHandle(int descriptor) { return descriptor; }

void writeStandard(FileHandle handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(descriptorOf(handle), bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

bool isTerminal(FileHandle handle) { return ::isatty(descriptorOf(handle)) == 1; }

FileIdentity identityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

Outcome<FileIdentity> probeFileIdentity(const char* name) {
  struct stat status {};
  if (::stat(name, &status) != 0) return failed<FileIdentity>(causeOfError(errno));
  if (S_ISDIR(status.st_mode)) return failed<FileIdentity>(FailureCause::ACCESS);
  return {identityOf(status)};
}

Outcome<FileIdentity> handleIdentity(FileHandle handle) {
  struct stat status {};
  if (::fstat(descriptorOf(handle), &status) != 0) return failed<FileIdentity>(causeOfError(errno));
  return {identityOf(status)};
}

bool nameExists(const char* name) {
  struct stat status {};
  return ::stat(name, &status) == 0;
}

// The cause of a refused open. A creation that finds a name there which
// stat did not see has met a symbolic link to nothing, unless a file of that
// name appeared in between.
FailureCause openingFailure(const char* name, int error) {
  struct stat link {};
  struct stat target {};
  if (error == EEXIST && ::lstat(name, &link) == 0 && S_ISLNK(link.st_mode) && ::stat(name, &target) != 0) {
    return FailureCause::LINK_TO_NOTHING;
  }
  return causeOfError(error);
}

Outcome<FileHandle> openFile(const char* name, AccessMode access, Disposition disposition) {
  int flags = access == AccessMode::READWRITE ? O_RDWR : access == AccessMode::READ ? O_RDONLY : O_WRONLY;
  if (disposition == Disposition::CREATE_NEW) flags |= O_CREAT | O_EXCL;
  int descriptor = -1;
  do {
    descriptor = ::open(name, flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return failed<FileHandle>(openingFailure(name, errno));
  // A directory opens for reading on POSIX; as a unit's file it is refused.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    return failed<FileHandle>(S_ISDIR(status.st_mode) ? FailureCause::FOLDER : FailureCause::ACCESS);
  }
  return {descriptor};
}

Outcome<std::int32_t> readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity) {
  ssize_t got = -1;
  do {
    got = ::read(descriptorOf(handle), buffer, static_cast<std::size_t>(capacity));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return failed<std::int32_t>(causeOfError(errno));
  return {static_cast<std::int32_t>(got)};
}

Outcome<std::int32_t> writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t step = ::write(descriptorOf(handle), bytes + done, static_cast<std::size_t>(count - done));
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) return {done, writingFailure(handle, errno)};
    if (step == 0) break;
    done += static_cast<std::int32_t>(step);
  }
  return {done, done == count ? FailureCause::NONE : FailureCause::DISK_FULL};
}

Outcome<std::int64_t> seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::BEGIN ? SEEK_SET : origin == SeekOrigin::CURRENT ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(descriptorOf(handle), static_cast<off_t>(offset), whence);
  if (result < 0) return failed<std::int64_t>(causeOfError(errno));
  return {static_cast<std::int64_t>(result)};
}

FailureCause truncateAtPosition(FileHandle handle) {
  const off_t here = ::lseek(descriptorOf(handle), 0, SEEK_CUR);
  if (here < 0) return causeOfError(errno);
  int result = -1;
  do {
    result = ::ftruncate(descriptorOf(handle), here);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? FailureCause::NONE : writingFailure(handle, errno);
}

// A lock of the open file description where the system has one, else a
// POSIX record lock; both are fcntl locks, which network file systems carry
// to the server, where whole-file flock locks may stay local to one client.
// A record lock belongs to the process and ends with any close of the file
// in it, but a run holds one descriptor of its output file: a second unit
// on the same file is refused, and the names are probed with stat, never
// opened. A signal that interrupts the wait is none of the run's; the wait
// goes on.
FailureCause lockForWriting(FileHandle handle) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(sizeof(off_t) >= sizeof(std::int64_t) ? WRITERS_LOCK_OFFSET : 0x7FFFFFFE);
  lock.l_len = 1;
  int result = -1;
#ifdef F_OFD_SETLKW
  do {
    result = ::fcntl(descriptorOf(handle), F_OFD_SETLKW, &lock);
  } while (result < 0 && errno == EINTR);
  if (result == 0 || errno != EINVAL) return result == 0 ? FailureCause::NONE : causeOfError(errno);
#endif
  do {
    result = ::fcntl(descriptorOf(handle), F_SETLKW, &lock);
  } while (result < 0 && errno == EINTR);
  return result == 0 ? FailureCause::NONE : causeOfError(errno);
}

// A shared lock conflicts with the writers' lock alone; it is let go of at
// once, by the call that matches the one that took it.
Outcome<bool> writersLockHeld(FileHandle handle, bool wait) {
  struct flock lock {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(sizeof(off_t) >= sizeof(std::int64_t) ? WRITERS_LOCK_OFFSET : 0x7FFFFFFE);
  lock.l_len = 1;
  const auto attempt = [&](int take) {
    int result = -1;
    do {
      result = ::fcntl(descriptorOf(handle), take, &lock);
    } while (result < 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
  };
  const auto outcome = [&](int error, int release) -> Outcome<bool> {
    if (error == 0) {
      lock.l_type = F_UNLCK;
      ::fcntl(descriptorOf(handle), release, &lock);
      return {false};
    }
    if (error == EAGAIN || error == EACCES) return {true};
    return failed<bool>(causeOfError(error));
  };
#ifdef F_OFD_SETLK
  const int error = attempt(wait ? F_OFD_SETLKW : F_OFD_SETLK);
  if (error != EINVAL) return outcome(error, F_OFD_SETLK);
#endif
  return outcome(attempt(wait ? F_SETLKW : F_SETLK), F_SETLK);
}

void closeFile(FileHandle handle) { ::close(descriptorOf(handle)); }

FailureCause flushToDisk(FileHandle handle) {
  int result = -1;
  do {
    result = ::fsync(descriptorOf(handle));
  } while (result < 0 && errno == EINTR);
  return result == 0 ? FailureCause::NONE : writingFailure(handle, errno);
}

// A name that a rename or link made is durable once its folder is flushed
// too; a folder that cannot be opened or flushed leaves the name where the
// system's own writing puts it.
void flushFolderOf(const char* name) {
  const char* const slash = std::strrchr(name, '/');
  const std::string folder = slash == nullptr ? "." : slash == name ? "/" : std::string(name, slash);
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  while (::fsync(descriptor) < 0 && errno == EINTR) {
  }
  ::close(descriptor);
}

// A rename that refuses a name that is taken, in one step where the system
// has it; else a second name for the file, made only where the name is free,
// and the first removed.
int moveWithoutReplacing(const char* from, const char* to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  if (::link(from, to) != 0) return errno;
  ::unlink(from);
  return 0;
}

FailureCause moveFile(const char* from, const char* to, bool replace) {
  const int error = replace ? (::rename(from, to) == 0 ? 0 : errno) : moveWithoutReplacing(from, to);
  if (error != 0) return causeOfError(error);
  flushFolderOf(to);
  return FailureCause::NONE;
}

void releaseLockFile(FileHandle handle, const char* name) {
  ::unlink(name);
  ::close(descriptorOf(handle));
}

void* obtainMemory(std::size_t size) { return std::malloc(size); }

void releaseMemory(void* memory) { std::free(memory); }

void preferLargePages(void* start, std::size_t size) {
#ifdef MADV_HUGEPAGE
  // Only whole small pages inside the stretch are advised; the system puts a
  // large page wherever one fits among them.
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)start;
  (void)size;
#endif
}

void prepareFloatingPoint() {
#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
  // The x87 unit (long double, and all arithmetic of a 32-bit build without
  // SSE) keeps 64-bit significands unless told otherwise.
  fpu_control_t control = 0;
  _FPU_GETCW(control);
  control = static_cast<fpu_control_t>((control & ~_FPU_EXTENDED) | _FPU_DOUBLE);
  _FPU_SETCW(control);
#endif
}

// Threads are POSIX threads, started from the slots of thread_starts.h: a
// refused start comes back as the error pthread_create returns. Each thread
// runs on a stack of THREAD_STACK_BYTES mapped for it, with a guard page
// below, and unmapped when it is joined: the system's own stacks would stay
// mapped after the join for threads to come, and a run short of memory
// needs that room for its statements once the products are done. On Linux
// a new thread starts on a processor of its own, given as the affinity of
// its creation, and first thing takes the process's whole set again: some
// systems otherwise start a thread on its creator's processor and keep it
// there, beside its creator, for longer than the work of a run lasts.
// Nothing waits for the move.

struct Placement {
#ifdef __linux__
  bool placed = false;
  cpu_set_t allowed;
#endif
};

struct SystemThread {
  pthread_t thread{};
  void* mapping = nullptr;
  std::size_t mappingSize = 0;
};

ThreadSlots<SystemThread, Placement> threadSlots;

// Room the run may still need once a thread has its stack: the memory of a
// statement of the largest tables, and some. A thread whose stack would
// leave less is not started, so that a run short of memory goes on with
// fewer threads rather than ending for want of memory that a helper took.
constexpr std::size_t ROOM_LEFT_FOR_THE_RUN = std::size_t{1} << 20;

bool roomLeftForTheRun() {
  void* probe = ::mmap(nullptr, ROOM_LEFT_FOR_THE_RUN, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED) return false;
  ::munmap(probe, ROOM_LEFT_FOR_THE_RUN);
  return true;
}

// Maps the stack and its guard page, and gives it to the attributes.
int prepareStack(pthread_attr_t& attributes, SystemThread& thread) {
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  const std::size_t guard = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
  const auto least = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  const std::size_t stack = (THREAD_STACK_BYTES > least ? THREAD_STACK_BYTES : least + guard - 1) / guard * guard;
  void* mapping = ::mmap(nullptr, guard + stack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return errno;
  // Stacks grow downwards on every processor this runs on.
  ::mprotect(mapping, guard, PROT_NONE);
  thread.mapping = mapping;
  thread.mappingSize = guard + stack;
  if (!roomLeftForTheRun()) return ENOMEM;
  return ::pthread_attr_setstack(&attributes, static_cast<char*>(mapping) + guard, stack);
}

void releaseStack(SystemThread& thread) {
  if (thread.mapping != nullptr) ::munmap(thread.mapping, thread.mappingSize);
  thread.mapping = nullptr;
}

#ifdef __linux__
// Counts the threads placed so far; a plain int, since only the main thread
// starts threads.
int threadsPlaced = 0;

// Places the new thread on one of the processors allowed, apart from the
// caller's, in turn; leaves the attributes as they are when there is none.
void placeNewThread(pthread_attr_t& attributes, Placement& placement) {
  if (::sched_getaffinity(0, sizeof placement.allowed, &placement.allowed) != 0) return;
  const int own = ::sched_getcpu();
  const int others = CPU_COUNT(&placement.allowed) - (own >= 0 && CPU_ISSET(own, &placement.allowed) ? 1 : 0);
  if (others <= 0) return;
  int wanted = threadsPlaced++ % others;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (processor == own || !CPU_ISSET(processor, &placement.allowed) || wanted-- != 0) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    placement.placed = ::pthread_attr_setaffinity_np(&attributes, sizeof one, &one) == 0;
    return;
  }
}

void releaseFromPlacement(const Placement& placement) {
  if (placement.placed) ::pthread_setaffinity_np(::pthread_self(), sizeof placement.allowed, &placement.allowed);
}
#else
void placeNewThread(pthread_attr_t& /*attributes*/, Placement& /*placement*/) {}
void releaseFromPlacement(const Placement& /*placement*/) {}
#endif

void* runThread(void* slot) {
  const auto& start = *static_cast<const decltype(threadSlots)::Slot*>(slot);
  releaseFromPlacement(start.placement);
  start.body(start.argument);
  return nullptr;
}

Outcome<ThreadHandle> startThread(void (*body)(void*), void* argument) {
  auto* slot = threadSlots.take(body, argument);
  if (slot == nullptr) return failed<ThreadHandle>(FailureCause::OTHER);
  pthread_attr_t attributes;
  int error = ::pthread_attr_init(&attributes);
  if (error == 0) {
    error = prepareStack(attributes, slot->thread);
    if (error == 0) {
      placeNewThread(attributes, slot->placement);
      error = ::pthread_create(&slot->thread.thread, &attributes, runThread, slot);
    }
    ::pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    releaseStack(slot->thread);
    threadSlots.release(*slot);
    return failed<ThreadHandle>(causeOfError(error));
  }
  return {threadSlots.handleOf(*slot)};
}

void joinThread(ThreadHandle handle) {
  auto& slot = threadSlots.slotOf(handle);
  ::pthread_join(slot.thread.thread, nullptr);
  releaseStack(slot.thread);
  threadSlots.release(slot);
}

std::int32_t processorCount() {
#ifdef __linux__
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
#endif
  const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::int32_t>(count) : 1;
}

[[noreturn]] void exitProcess(int status) { ::_exit(status); }

constexpr PlatformServices POSIX_SERVICES{
    .prepareProcess = prepareProcess,
    .standardHandle = standardHandle,
    .writeStandard = writeStandard,
    .isTerminal = isTerminal,
    .probeFileIdentity = probeFileIdentity,
    .handleIdentity = handleIdentity,
    .nameExists = nameExists,
    .openFile = openFile,
    .readFile = readFile,
    .writeFile = writeFile,
    .seekFile = seekFile,
    .truncateAtPosition = truncateAtPosition,
    .lockForWriting = lockForWriting,
    .writersLockHeld = writersLockHeld,
    .closeFile = closeFile,
    .flushToDisk = flushToDisk,
    .moveFile = moveFile,
    .releaseLockFile = releaseLockFile,
    .obtainMemory = obtainMemory,
    .releaseMemory = releaseMemory,
    .preferLargePages = preferLargePages,
    .prepareFloatingPoint = prepareFloatingPoint,
    .startThread = startThread,
    .joinThread = joinThread,
    .processorCount = processorCount,
    .exitProcess = exitProcess,
};

}  // namespace

const PlatformServices& systemPlatform() { return POSIX_SERVICES; }

// The locks and conditions are default POSIX objects: a default mutex and a
// condition variable lock, wait and wake without allocating, and their calls
// fail only on objects that were never prepared.
static_assert(sizeof(pthread_mutex_t) <= sizeof(LockStorage));
static_assert(alignof(pthread_mutex_t) <= alignof(LockStorage));
static_assert(sizeof(pthread_cond_t) <= sizeof(ConditionStorage));
static_assert(alignof(pthread_cond_t) <= alignof(ConditionStorage));

namespace {
pthread_mutex_t& mutexOf(LockStorage& lock) { return *std::launder(reinterpret_cast<pthread_mutex_t*>(lock.bytes)); }
pthread_cond_t& conditionOf(ConditionStorage& condition) {
  return *std::launder(reinterpret_cast<pthread_cond_t*>(condition.bytes));
}
}  // namespace

void prepareLock(LockStorage& lock) { new (lock.bytes) pthread_mutex_t(PTHREAD_MUTEX_INITIALIZER); }
void acquireLock(LockStorage& lock) { ::pthread_mutex_lock(&mutexOf(lock)); }
void releaseLock(LockStorage& lock) { ::pthread_mutex_unlock(&mutexOf(lock)); }

void prepareCondition(ConditionStorage& condition) { new (condition.bytes) pthread_cond_t(PTHREAD_COND_INITIALIZER); }
void waitForCondition(ConditionStorage& condition, LockStorage& lock) {
  ::pthread_cond_wait(&conditionOf(condition), &mutexOf(lock));
}
void signalCondition(ConditionStorage& condition) { ::pthread_cond_signal(&conditionOf(condition)); }
void broadcastCondition(ConditionStorage& condition) { ::pthread_cond_broadcast(&conditionOf(condition)); }

}  // namespace runtime::platform
