// The platform layer: the few operating-system services the run-time needs,
// behind one table of functions. Everything above this file is portable C++;
// each operating system supplies one implementation file that fills the
// table (systemPlatform). Tests and fuzz targets install a table of their own
// (installPlatform) to inject failures or to keep a failing run inside the
// process; the program itself always runs on the system table.
#pragma once

#include <cstddef>
#include <cstdint>

namespace runtime::platform {

// An open file or standard handle: a descriptor on POSIX, a HANDLE on Win32.
using FileHandle = std::intptr_t;
inline constexpr FileHandle NO_HANDLE = -1;

// The identity of a file, independent of the name it was reached by:
// device and inode on POSIX, volume serial number and file index on Win32.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

enum class AccessMode : std::uint8_t { READWRITE, READ, WRITE };
enum class Disposition : std::uint8_t { OPEN_EXISTING, CREATE_NEW };
enum class SeekOrigin : std::uint8_t { BEGIN, CURRENT, END };

// Why a file service failed, in portable terms; NONE when it succeeded.
enum class FailureCause : std::uint8_t {
  NONE,
  NOT_FOUND,            // the file or a part of its path does not exist, or the name is no valid path
  ACCESS,               // access denied, sharing or lock violation, write-protected
  FOLDER,               // the name is that of a directory, which opens as no file
  EXISTS,               // a file of that name exists
  LINK_TO_NOTHING,      // the name is a symbolic link whose target does not exist
  TOO_MANY_OPEN_FILES,  // the process has no room for another open file
  DISK_FULL,            // no room on the device, or nothing written and no error reported
  FILE_TOO_LARGE,       // the write would take the file past the process's file-size limit
  INVALID,              // invalid function, access code, data, parameter or name
  OTHER,                // any other reason
};

// What a file service gives back: its value, and why it failed, if it did.
template <typename Value>
struct Outcome {
  Value value{};
  FailureCause failure = FailureCause::NONE;
  bool succeeded() const { return failure == FailureCause::NONE; }
};

// A thread started by startThread, until joinThread releases it.
using ThreadHandle = std::intptr_t;

// Where the writers' lock lies: 2^62, past any file this program writes.
inline constexpr std::int64_t WRITERS_LOCK_OFFSET = std::int64_t{1} << 62;

inline constexpr int STANDARD_INPUT = 0;
inline constexpr int STANDARD_OUTPUT = 1;
inline constexpr int STANDARD_ERROR = 2;

struct PlatformServices {
  // Readies the process before anything else runs, so that the outcome of a
  // run is the same on every system: no file the run opens takes the number
  // of a standard channel, and a write that fails comes back as an error
  // rather than as a signal that ends the process.
  void (*prepareProcess)();

  // The process's standard input, output or error handle (descriptor 0, 1, 2).
  FileHandle (*standardHandle)(int descriptor);
  // Raw bytes to a standard handle, no line-end translation; failures are ignored.
  void (*writeStandard)(FileHandle handle, const char* bytes, std::size_t count);
  // Whether the handle is a terminal (a console on Win32) that a person
  // reads: where a program may show what is for the eye only, such as a
  // progress line.
  bool (*isTerminal)(FileHandle handle);

  // The identity of a named file, found without opening it for access. A
  // directory fails with cause ACCESS.
  Outcome<FileIdentity> (*probeFileIdentity)(const char* name);
  // The identity of the file behind an open handle.
  Outcome<FileIdentity> (*handleIdentity)(FileHandle handle);
  // Whether a file or a directory of that name exists.
  bool (*nameExists)(const char* name);

  // One open attempt. A handle whose file type is unknown counts as
  // refused; a directory is refused with cause FOLDER, and a symbolic link
  // to nothing with cause LINK_TO_NOTHING, whichever call found it. Sharing
  // allows other readers and writers.
  Outcome<FileHandle> (*openFile)(const char* name, AccessMode access, Disposition disposition);
  // Reads up to capacity bytes at the current position: the count read, 0 at the end.
  Outcome<std::int32_t> (*readFile)(FileHandle handle, unsigned char* buffer, std::int32_t capacity);
  // Writes count bytes at the current position: the count written, also
  // when the write fails. A short write fails with cause DISK_FULL; a handle
  // not open for writing fails with cause ACCESS.
  Outcome<std::int32_t> (*writeFile)(FileHandle handle, const unsigned char* bytes, std::int32_t count);
  // Moves the file position: the new absolute position.
  Outcome<std::int64_t> (*seekFile)(FileHandle handle, std::int64_t offset, SeekOrigin origin);
  // Ends the file at the current position. A handle not open for writing
  // fails with cause ACCESS.
  FailureCause (*truncateAtPosition)(FileHandle handle);
  // Waits until this process holds the writers' lock of the open file, an
  // exclusive lock of one byte far beyond the end of any table: it keeps out
  // only another run that asks for the same lock, never a reader or a writer
  // of the file's bytes. Closing the handle gives it up. Fails where the
  // file system or the handle does not take locks.
  FailureCause (*lockForWriting)(FileHandle handle);
  // Whether a run holds the writers' lock of the file, for a reader of it:
  // a shared lock of the same byte, tried at once and given up at once, so
  // that a run that asks for the writers' lock is never kept waiting. With
  // wait, waits until no run holds it, then gives it up, and answers false.
  // Fails where the file system or the handle does not take locks.
  Outcome<bool> (*writersLockHeld)(FileHandle handle, bool wait);
  // Closes the handle; the result is not examined.
  void (*closeFile)(FileHandle handle);
  // Waits until the bytes written through the handle are on the device.
  FailureCause (*flushToDisk)(FileHandle handle);
  // Gives the file named from the name to, both in one folder, in one step:
  // a reader of to finds the file it found before or the moved one, never a
  // part of either. With replace, a file of that name is replaced (a symbolic
  // link itself, not its target); without, the move fails with cause EXISTS
  // when the name is taken, also by a link to nothing. The new name is on
  // the device when the call returns. Where the system refuses to replace a
  // file that another process holds open (Win32), the move is tried again
  // for a while before it fails with cause ACCESS.
  FailureCause (*moveFile)(const char* from, const char* to, bool replace);
  // Gives up the writers' lock of a file that serves as a lock and nothing
  // else, closes its handle and removes its name where that cannot take a
  // lock file from under another process: while the lock is held where
  // another process may still open the name (POSIX, whose next holder finds
  // the name gone and starts again), after the close where the system
  // refuses to remove a file that another process holds open (Win32).
  // Failures are ignored: a lock file left behind serves the next run.
  void (*releaseLockFile)(FileHandle handle, const char* name);

  // Memory for connections and statements; null when none can be obtained.
  void* (*obtainMemory)(std::size_t size);
  void (*releaseMemory)(void* memory);
  // A hint that a stretch of static storage is about to be written in full:
  // where the system can, it backs the stretch with large pages, so that
  // first touching it takes a few faults instead of one per small page.
  // Nothing the program computes depends on it; failures are ignored.
  void (*preferLargePages)(void* start, std::size_t size);

  // Sets 53-bit precision where the processor has a precision control; the
  // rounding mode stays at its default, to nearest.
  void (*prepareFloatingPoint)();

  // Starts a thread that runs body(argument). Where the system lets a thread
  // be placed, it goes to a processor apart from its creator's and from
  // those of the threads started before it, and may move from there as the
  // system sees fit. Fails when the system cannot start another thread.
  Outcome<ThreadHandle> (*startThread)(void (*body)(void*), void* argument);
  // Waits until the thread's body has returned, then releases the thread.
  void (*joinThread)(ThreadHandle thread);
  // The number of processors this process may run on, at least 1.
  std::int32_t (*processorCount)();

  // Ends the process with the status. Never returns to its caller: a test
  // table may leave by throwing instead.
  void (*exitProcess)(int status);
};

// The table of the operating system this program was built for.
const PlatformServices& systemPlatform();

// The table in use: the system table unless a test installed its own.
const PlatformServices& activePlatform();
void installPlatform(const PlatformServices* services);

}  // namespace runtime::platform
