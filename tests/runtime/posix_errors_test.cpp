// The errno values of the POSIX system calls as the portable failure causes,
// as one table. The cause decides the report: an open refused for ACCESS is
// 6414, a write past the file-size limit is 6422 with a message of its own.
// Built only where the POSIX platform file is.
#include "runtime/platform/posix_errors_testing.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using runtime::platform::causeOfError;
using runtime::platform::FailureCause;

TEST(PosixErrors, EachErrnoHasItsCause) {
  const struct {
    int error;
    const char* name;
    FailureCause cause;
  } cases[] = {
      {ENOENT, "ENOENT", FailureCause::NOT_FOUND},
      {ENOTDIR, "ENOTDIR", FailureCause::NOT_FOUND},
      {ENAMETOOLONG, "ENAMETOOLONG", FailureCause::NOT_FOUND},
      {ELOOP, "ELOOP", FailureCause::NOT_FOUND},
      {EACCES, "EACCES", FailureCause::ACCESS},
      {EPERM, "EPERM", FailureCause::ACCESS},
      {EROFS, "EROFS", FailureCause::ACCESS},  // a write-protected medium
      {EISDIR, "EISDIR", FailureCause::FOLDER},
      {EEXIST, "EEXIST", FailureCause::EXISTS},
      {EMFILE, "EMFILE", FailureCause::TOO_MANY_OPEN_FILES},
      {ENFILE, "ENFILE", FailureCause::TOO_MANY_OPEN_FILES},
      {ENOSPC, "ENOSPC", FailureCause::DISK_FULL},
#ifdef EDQUOT
      {EDQUOT, "EDQUOT", FailureCause::DISK_FULL},
#endif
      {EFBIG, "EFBIG", FailureCause::FILE_TOO_LARGE},
      {EINVAL, "EINVAL", FailureCause::INVALID},
      {EBADF, "EBADF", FailureCause::INVALID},
      {EIO, "EIO", FailureCause::OTHER},
      {EPIPE, "EPIPE", FailureCause::OTHER},
      {ENOMEM, "ENOMEM", FailureCause::OTHER},
  };
  for (const auto& c : cases) EXPECT_EQ(causeOfError(c.error), c.cause) << c.name;
}

}  // namespace
