// The platform layer on Win32: handles from CreateFileA, identity from the
// volume serial number and file index, the three open attempts with read
// and write sharing, raw WriteFile to the standard handles, the system's
// last-error codes turned into the portable failure causes, the flush,
// move and lock files of the companions' outputs, and threads.
// This is the only file that includes <windows.h>.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <float.h>

#include <bit>
#include <new>

// Two creation dispositions of <windows.h> are macros with the names of the
// portable ones; their values are kept under names of their own.
namespace {
constexpr DWORD OPEN_EXISTING_FILE = OPEN_EXISTING;
constexpr DWORD CREATE_NEW_FILE = CREATE_NEW;
}  // namespace
#undef OPEN_EXISTING
#undef CREATE_NEW

#include "runtime/platform/internal/thread_starts.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/thread_sync.h"

namespace runtime::platform {

namespace {

FailureCause causeOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return FailureCause::NOT_FOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_DRIVE_LOCKED:
      return FailureCause::ACCESS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FailureCause::EXISTS;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FailureCause::TOO_MANY_OPEN_FILES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FailureCause::DISK_FULL;
    case ERROR_INVALID_FUNCTION:
    case ERROR_INVALID_ACCESS:
    case ERROR_INVALID_DATA:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
      return FailureCause::INVALID;
    default:
      return FailureCause::OTHER;
  }
}

template <typename Value>
Outcome<Value> failed(FailureCause cause) {
  return {Value{}, cause};
}

FailureCause lastErrorCause() { return causeOf(GetLastError()); }

HANDLE systemHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

FileHandle portableHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

// Nothing to do on Windows: a failed write comes back as an error code, no
// signal ends the process, and a file the run opens never takes the place of
// a standard handle.
void prepareProcess() {}

FileHandle standardHandle(int descriptor) {
  const DWORD which = descriptor == STANDARD_INPUT    ? STD_INPUT_HANDLE
                      : descriptor == STANDARD_OUTPUT ? STD_OUTPUT_HANDLE
                                                      : STD_ERROR_HANDLE;
  return portableHandle(GetStdHandle(which));
}

bool isTerminal(FileHandle handle) {
  DWORD mode = 0;
  return GetConsoleMode(systemHandle(handle), &mode) != 0;
}

void writeStandard(FileHandle handle, const char* bytes, std::size_t count) {
  while (count > 0) {
    const DWORD step = count > 0x40000000U ? 0x40000000U : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(systemHandle(handle), bytes, step, &written, nullptr) || written == 0) return;
    bytes += written;
    count -= written;
  }
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32U) | information.nFileIndexLow};
}

Outcome<FileIdentity> handleIdentity(FileHandle handle) {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(systemHandle(handle), &information)) return failed<FileIdentity>(lastErrorCause());
  return {identityOf(information)};
}

// Opening with no access reads neither data nor attributes; a directory is
// refused, since the open does not ask for backup semantics.
Outcome<FileIdentity> probeFileIdentity(const char* name) {
  const HANDLE probe =
      CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING_FILE, 0, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return failed<FileIdentity>(lastErrorCause());
  const Outcome<FileIdentity> identity = handleIdentity(portableHandle(probe));
  CloseHandle(probe);
  return identity;
}

bool nameExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// The cause of a refused open. A directory does not open without backup
// semantics and is refused for access. A symbolic link whose target is
// missing shows on Windows as a name whose file cannot be found, and under
// wine as no name at all, which a creation nevertheless finds taken.
FailureCause openingFailure(const char* name, DWORD error) {
  const DWORD attributes = GetFileAttributesA(name);
  const bool seen = attributes != INVALID_FILE_ATTRIBUTES;
  if (error == ERROR_ACCESS_DENIED && seen && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FailureCause::FOLDER;
  if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && seen &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return FailureCause::LINK_TO_NOTHING;
  }
  if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && !seen) return FailureCause::LINK_TO_NOTHING;
  return causeOf(error);
}

Outcome<FileHandle> openFile(const char* name, AccessMode access, Disposition disposition) {
  const DWORD desired = access == AccessMode::READWRITE ? GENERIC_READ | GENERIC_WRITE
                        : access == AccessMode::READ    ? GENERIC_READ
                                                        : GENERIC_WRITE;
  SECURITY_ATTRIBUTES inheritable{};
  inheritable.nLength = sizeof inheritable;
  inheritable.lpSecurityDescriptor = nullptr;
  inheritable.bInheritHandle = TRUE;
  const HANDLE opened = CreateFileA(name, desired, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    disposition == Disposition::CREATE_NEW ? CREATE_NEW_FILE : OPEN_EXISTING_FILE,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return failed<FileHandle>(openingFailure(name, GetLastError()));
  SetLastError(NO_ERROR);
  if (GetFileType(opened) == FILE_TYPE_UNKNOWN) {
    const DWORD error = GetLastError();
    CloseHandle(opened);
    return failed<FileHandle>(causeOf(error));
  }
  return {portableHandle(opened)};
}

Outcome<std::int32_t> readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity) {
  DWORD got = 0;
  if (!ReadFile(systemHandle(handle), buffer, static_cast<DWORD>(capacity), &got, nullptr)) {
    // A pipe whose writer has gone ends like a file.
    if (GetLastError() != ERROR_BROKEN_PIPE) return failed<std::int32_t>(lastErrorCause());
    got = 0;
  }
  return {static_cast<std::int32_t>(got)};
}

Outcome<std::int32_t> writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count) {
  DWORD done = 0;
  const BOOL succeeded = WriteFile(systemHandle(handle), bytes, static_cast<DWORD>(count), &done, nullptr);
  const auto written = static_cast<std::int32_t>(done);
  if (!succeeded) return {written, lastErrorCause()};
  // A disk file takes all the bytes or reports why not; fewer bytes with no
  // error means there is no room.
  return {written, written == count ? FailureCause::NONE : FailureCause::DISK_FULL};
}

Outcome<std::int64_t> seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  const DWORD method = origin == SeekOrigin::BEGIN     ? FILE_BEGIN
                       : origin == SeekOrigin::CURRENT ? FILE_CURRENT
                                                       : FILE_END;
  const auto distance = static_cast<std::uint64_t>(offset);
  auto high = static_cast<LONG>(static_cast<std::uint32_t>(distance >> 32U));
  // The low part of a new position can equal the failure value, so success
  // is told by the last error.
  SetLastError(NO_ERROR);
  const DWORD low =
      SetFilePointer(systemHandle(handle), static_cast<LONG>(static_cast<std::uint32_t>(distance)), &high, method);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return failed<std::int64_t>(lastErrorCause());
  return {static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32U) | low)};
}

// A cut through a handle that is not open for writing is refused for access,
// whatever code the call chose to say so with (wine, for one, answers
// "invalid parameter"); a write of no bytes tells whether that is the case.
FailureCause cuttingFailure(HANDLE handle) {
  const DWORD error = GetLastError();
  DWORD none = 0;
  if (!WriteFile(handle, "", 0, &none, nullptr) && GetLastError() == ERROR_ACCESS_DENIED) return FailureCause::ACCESS;
  return causeOf(error);
}

FailureCause truncateAtPosition(FileHandle handle) {
  return SetEndOfFile(systemHandle(handle)) ? FailureCause::NONE : cuttingFailure(systemHandle(handle));
}

// The writers' lock as a byte-range lock of the handle; since the range lies
// far beyond the file's bytes, no read or write of them is refused.
OVERLAPPED writersLockRange() {
  OVERLAPPED range{};
  range.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(WRITERS_LOCK_OFFSET));
  range.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(WRITERS_LOCK_OFFSET) >> 32U);
  return range;
}

FailureCause lockForWriting(FileHandle handle) {
  OVERLAPPED range = writersLockRange();
  return LockFileEx(systemHandle(handle), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &range) ? FailureCause::NONE
                                                                                    : lastErrorCause();
}

// A shared lock of the range conflicts with the writers' lock alone; it is
// let go of at once.
Outcome<bool> writersLockHeld(FileHandle handle, bool wait) {
  OVERLAPPED range = writersLockRange();
  if (LockFileEx(systemHandle(handle), wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    range = writersLockRange();
    UnlockFileEx(systemHandle(handle), 0, 1, 0, &range);
    return {false};
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION) return {true};
  return failed<bool>(causeOf(error));
}

// The lock is given up before the handle is closed: the system releases the
// locks of a closed handle only when it gets round to it. A handle that
// holds none refuses the unlock, which changes nothing.
void closeFile(FileHandle handle) {
  OVERLAPPED range = writersLockRange();
  UnlockFileEx(systemHandle(handle), 0, 1, 0, &range);
  CloseHandle(systemHandle(handle));
}

FailureCause flushToDisk(FileHandle handle) {
  return FlushFileBuffers(systemHandle(handle)) ? FailureCause::NONE : lastErrorCause();
}

// The A form of the call, as for CreateFileA, so that a name stands for the
// same file in both. A file that another process holds open (a reader, a
// scanner of the system's) cannot be replaced; the move is tried again for
// a while, then refused for access.
constexpr int MOVE_ATTEMPTS = 40;
constexpr DWORD MOVE_PAUSE_MILLISECONDS = 25;

FailureCause moveFile(const char* from, const char* to, bool replace) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from, to, flags)) return FailureCause::NONE;
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == MOVE_ATTEMPTS) {
      return causeOf(error);
    }
    Sleep(MOVE_PAUSE_MILLISECONDS);
  }
}

// A file that another process holds open, waiting for its lock, was opened
// without delete sharing, so the removal fails then and the file stays.
void releaseLockFile(FileHandle handle, const char* name) {
  closeFile(handle);
  DeleteFileA(name);
}

void* obtainMemory(std::size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }

void releaseMemory(void* memory) {
  if (memory != nullptr) HeapFree(GetProcessHeap(), 0, memory);
}

// Large pages on Windows need a privilege and memory of their own from
// VirtualAlloc; static storage keeps its small pages.
void preferLargePages(void* /*start*/, std::size_t /*size*/) {}

// The x87 unit starts with 64-bit significands; long double and any x87
// code then round like the SSE2 arithmetic of double. Rounding stays to
// nearest and every exception stays masked: traps are found by testing the
// status flags after the products.
void prepareFloatingPoint() {
#if defined(__i386__) || defined(_M_IX86)
  _controlfp(_PC_53, _MCW_PC);
#endif
}

// Threads come from CreateThread with a stack reserve of
// THREAD_STACK_BYTES, started from the slots of thread_starts.h: a refused
// start comes back as the system's last error. A new thread is created
// suspended and given a processor apart from its creator's as its ideal
// processor, a hint the system may follow or not, before it runs.

DWORD_PTR allowedProcessors() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return process;
}

// Counts the threads placed so far; a plain int, since only the main thread
// starts threads.
int threadsPlaced = 0;

// The processors allowed, apart from the caller's, in turn; MAXIMUM_PROCESSORS
// when there is none.
DWORD processorForNextThread() {
  const DWORD_PTR allowed = allowedProcessors();
  const DWORD own = GetCurrentProcessorNumber();
  const DWORD_PTR others = own < 8 * sizeof(DWORD_PTR) ? allowed & ~(DWORD_PTR{1} << own) : allowed;
  if (others == 0) return MAXIMUM_PROCESSORS;
  int wanted = threadsPlaced++ % std::popcount(others);
  for (DWORD processor = 0; processor < 8 * sizeof(DWORD_PTR); ++processor) {
    if ((others & (DWORD_PTR{1} << processor)) != 0 && wanted-- == 0) return processor;
  }
  return MAXIMUM_PROCESSORS;
}

struct NoPlacement {};

ThreadSlots<HANDLE, NoPlacement> threadSlots;

DWORD WINAPI runThread(LPVOID slot) {
  const auto& start = *static_cast<const decltype(threadSlots)::Slot*>(slot);
  start.body(start.argument);
  return 0;
}

Outcome<ThreadHandle> startThread(void (*body)(void*), void* argument) {
  auto* slot = threadSlots.take(body, argument);
  if (slot == nullptr) return failed<ThreadHandle>(FailureCause::OTHER);
  slot->thread = CreateThread(nullptr, THREAD_STACK_BYTES, runThread, slot,
                              CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (slot->thread == nullptr) {
    const FailureCause cause = lastErrorCause();
    threadSlots.release(*slot);
    return failed<ThreadHandle>(cause);
  }
  const DWORD processor = processorForNextThread();
  if (processor != MAXIMUM_PROCESSORS) SetThreadIdealProcessor(slot->thread, processor);
  // A thread that cannot be let run has run nothing yet, so ending it is safe.
  if (ResumeThread(slot->thread) == static_cast<DWORD>(-1)) {
    const FailureCause cause = lastErrorCause();
    TerminateThread(slot->thread, 0);
    CloseHandle(slot->thread);
    threadSlots.release(*slot);
    return failed<ThreadHandle>(cause);
  }
  return {threadSlots.handleOf(*slot)};
}

void joinThread(ThreadHandle handle) {
  auto& slot = threadSlots.slotOf(handle);
  WaitForSingleObject(slot.thread, INFINITE);
  CloseHandle(slot.thread);
  threadSlots.release(slot);
}

std::int32_t processorCount() {
  const int count = std::popcount(allowedProcessors());
  return count > 0 ? count : 1;
}

[[noreturn]] void exitProcess(int status) { ExitProcess(static_cast<UINT>(status)); }

constexpr PlatformServices WIN32_SERVICES{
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

const PlatformServices& systemPlatform() { return WIN32_SERVICES; }

// The locks and conditions are slim reader/writer locks, held exclusively,
// and condition variables: both start from zero bytes, allocate nothing,
// and an infinite wait does not fail.
static_assert(sizeof(SRWLOCK) <= sizeof(LockStorage));
static_assert(alignof(SRWLOCK) <= alignof(LockStorage));
static_assert(sizeof(CONDITION_VARIABLE) <= sizeof(ConditionStorage));
static_assert(alignof(CONDITION_VARIABLE) <= alignof(ConditionStorage));

namespace {
SRWLOCK& srwLockOf(LockStorage& lock) { return *std::launder(reinterpret_cast<SRWLOCK*>(lock.bytes)); }
CONDITION_VARIABLE& conditionOf(ConditionStorage& condition) {
  return *std::launder(reinterpret_cast<CONDITION_VARIABLE*>(condition.bytes));
}
}  // namespace

void prepareLock(LockStorage& lock) { InitializeSRWLock(new (lock.bytes) SRWLOCK); }
void acquireLock(LockStorage& lock) { AcquireSRWLockExclusive(&srwLockOf(lock)); }
void releaseLock(LockStorage& lock) { ReleaseSRWLockExclusive(&srwLockOf(lock)); }

void prepareCondition(ConditionStorage& condition) {
  InitializeConditionVariable(new (condition.bytes) CONDITION_VARIABLE);
}
void waitForCondition(ConditionStorage& condition, LockStorage& lock) {
  SleepConditionVariableSRW(&conditionOf(condition), &srwLockOf(lock), INFINITE, 0);
}
void signalCondition(ConditionStorage& condition) { WakeConditionVariable(&conditionOf(condition)); }
void broadcastCondition(ConditionStorage& condition) { WakeAllConditionVariable(&conditionOf(condition)); }

}  // namespace runtime::platform
