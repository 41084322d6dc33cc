// The failure causes of the platform layer as run-time errors.
//
// Opening:  not found -> 6416, access -> 6414, exists -> 6415,
//           too many open files -> 6417, anything else -> 6412 (invalid
//           arguments, and reasons such as lack of memory, a full disk or a
//           busy resource, which have no number of their own). A number
//           names the step that was refused, its message the cause: a
//           folder of that name is 6414, and so is a creation its folder
//           refuses; a symbolic link to nothing is 6415 where the creation
//           met it, 6416 where the open of an existing name did.
// Writing and cutting: access -> 6421; the file-size limit of the process
//           -> 6422 with a message of its own; a full disk, a short write
//           and every other failure -> 6422, whose message says the file
//           cannot be written.
#include "runtime/internal/system_errors.h"

namespace runtime {

using platform::FailureCause;

RunTimeError openFailure(FailureCause cause, platform::Disposition disposition) {
  const bool creating = disposition == platform::Disposition::CREATE_NEW;
  switch (cause) {
    case FailureCause::NOT_FOUND:
      return RunTimeError::FILE_NOT_FOUND;
    case FailureCause::ACCESS:
      return creating ? RunTimeError::CREATION_DENIED : RunTimeError::OPEN_ACCESS_DENIED;
    case FailureCause::FOLDER:
      return RunTimeError::NAME_IS_A_FOLDER;
    case FailureCause::EXISTS:
      return RunTimeError::FILE_ALREADY_EXISTS;
    case FailureCause::LINK_TO_NOTHING:
      return creating ? RunTimeError::LINK_TO_NOTHING_MET_BY_CREATION : RunTimeError::LINK_TO_NOTHING_MET_BY_OPEN;
    case FailureCause::TOO_MANY_OPEN_FILES:
      return RunTimeError::TOO_MANY_OPEN_FILES;
    case FailureCause::NONE:  // not a failure; callers ask only about refusals
    case FailureCause::DISK_FULL:
    case FailureCause::FILE_TOO_LARGE:
    case FailureCause::INVALID:
    case FailureCause::OTHER:
      break;
  }
  return RunTimeError::OPEN_FAILED;
}

RunTimeError writeFailure(FailureCause cause) {
  if (cause == FailureCause::ACCESS) return RunTimeError::WRITE_ACCESS_DENIED;
  if (cause == FailureCause::FILE_TOO_LARGE) return RunTimeError::FILE_SIZE_LIMIT;
  return RunTimeError::DISK_FULL;
}

}  // namespace runtime
