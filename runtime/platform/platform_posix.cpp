// The platform layer on POSIX systems: descriptors for handles, stat identity
// (device and inode), open(2) with the three dispositions and accesses of the
// unit layer, and errno turned into the portable failure causes.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__) && (defined(__i386__) || defined(__x86_64__))
#include <fpu_control.h>
#endif

#include "runtime/platform/platform.h"

namespace runtime::platform {

namespace {

FailureCause lastCause = FailureCause::OTHER;

bool fail(FailureCause cause) {
  lastCause = cause;
  return false;
}

FailureCause causeOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return FailureCause::NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return FailureCause::ACCESS;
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
    case EINVAL:
    case EBADF:
      return FailureCause::INVALID;
    default:
      return FailureCause::OTHER;
  }
}

bool failWithErrno() { return fail(causeOf(errno)); }

int descriptorOf(FileHandle handle) { return static_cast<int>(handle); }

// A write-side failure: a descriptor that was not opened for writing is
// refused for access, whatever errno the call chose to say so with.
bool failWriting(FileHandle handle) {
  const int error = errno;
  const int flags = ::fcntl(descriptorOf(handle), F_GETFL);
  if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) return fail(FailureCause::ACCESS);
  return fail(causeOf(error));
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

FileIdentity identityOf(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool probeFileIdentity(const char* name, FileIdentity* identity) {
  struct stat status {};
  if (::stat(name, &status) != 0) return failWithErrno();
  if (S_ISDIR(status.st_mode)) return fail(FailureCause::ACCESS);
  *identity = identityOf(status);
  return true;
}

bool handleIdentity(FileHandle handle, FileIdentity* identity) {
  struct stat status {};
  if (::fstat(descriptorOf(handle), &status) != 0) return failWithErrno();
  *identity = identityOf(status);
  return true;
}

bool nameExists(const char* name) {
  struct stat status {};
  return ::stat(name, &status) == 0;
}

bool openFile(const char* name, AccessMode access, Disposition disposition, FileHandle* handle) {
  int flags = access == AccessMode::READWRITE ? O_RDWR : access == AccessMode::READ ? O_RDONLY : O_WRONLY;
  if (disposition == Disposition::CREATE_NEW) flags |= O_CREAT | O_EXCL;
  int descriptor = -1;
  do {
    descriptor = ::open(name, flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return failWithErrno();
  // A directory opens for reading on POSIX; as a unit's file it is refused for access.
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    return fail(FailureCause::ACCESS);
  }
  *handle = descriptor;
  return true;
}

bool readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity, std::int32_t* count) {
  ssize_t got = -1;
  do {
    got = ::read(descriptorOf(handle), buffer, static_cast<std::size_t>(capacity));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return failWithErrno();
  *count = static_cast<std::int32_t>(got);
  return true;
}

bool writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count, std::int32_t* written) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t step = ::write(descriptorOf(handle), bytes + done, static_cast<std::size_t>(count - done));
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) {
      *written = done;
      return failWriting(handle);
    }
    if (step == 0) break;
    done += static_cast<std::int32_t>(step);
  }
  *written = done;
  return done == count || fail(FailureCause::DISK_FULL);
}

bool seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin, std::int64_t* position) {
  const int whence = origin == SeekOrigin::BEGIN ? SEEK_SET : origin == SeekOrigin::CURRENT ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(descriptorOf(handle), static_cast<off_t>(offset), whence);
  if (result < 0) return failWithErrno();
  *position = static_cast<std::int64_t>(result);
  return true;
}

bool truncateAtPosition(FileHandle handle) {
  const off_t here = ::lseek(descriptorOf(handle), 0, SEEK_CUR);
  if (here < 0) return failWithErrno();
  int result = -1;
  do {
    result = ::ftruncate(descriptorOf(handle), here);
  } while (result < 0 && errno == EINTR);
  return result == 0 || failWriting(handle);
}

void closeFile(FileHandle handle) { ::close(descriptorOf(handle)); }

FailureCause lastFailureCause() { return lastCause; }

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

[[noreturn]] void exitProcess(int status) { ::_exit(status); }

constexpr PlatformServices POSIX_SERVICES{
    standardHandle, writeStandard, probeFileIdentity, handleIdentity,       nameExists,  openFile,
    readFile,       writeFile,     seekFile,          truncateAtPosition,   closeFile,   lastFailureCause,
    obtainMemory,   releaseMemory, preferLargePages,  prepareFloatingPoint, exitProcess,
};

}  // namespace

const PlatformServices& systemPlatform() { return POSIX_SERVICES; }

}  // namespace runtime::platform
