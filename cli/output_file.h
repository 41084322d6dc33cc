// One output file of a companion on its way to its place, the room beneath
// OutputDestination (streams.h). The name given is looked at when the file
// is made: a link stands for the file at its end, a folder or a link to
// nothing is refused, and so is a name that exists when the run may not
// replace it. The bytes go to a temporary file beside that end,
// ".NAME.XXXXXXXXXXXX.tmp", made at the first write; complete() puts them on
// the device and closes it, place() moves it over the name in one step.
// A device or a FIFO, which no rename can replace, is written directly, as a
// stream, and so is every name under /dev and /proc (/dev/stdout stands for
// the run's own standard output, whatever that is). A file that is never placed leaves nothing: its temporary file is
// removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/streams.h"
#include "runtime/platform/platform.h"

namespace cli {

// The reason of a failed file service, in systemReason's words.
std::string reasonOf(runtime::platform::FailureCause cause);

// Throws the RunFailure of an output that exists where the run may not
// replace it: "'PATH' exists; nothing was written (--force overwrites it)".
[[noreturn]] void refuseExisting(const std::string& path);

class OutputFile {
 public:
  // Throws RunFailure: "cannot write PATH: REASON" for a name that cannot be
  // an output, "'PATH' exists; nothing was written (--force overwrites it)"
  // for one that exists under ExistingOutput::REFUSE.
  OutputFile(std::string path, ExistingOutput existing);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Both throw RunFailure "cannot write PATH: REASON"; the temporary file is
  // gone by then.
  void write(std::string_view bytes);
  void complete();  // every byte on the device and the file closed
  bool completed() const { return completed_; }

  const std::string& path() const { return path_; }  // as given, for messages
  // Where the file goes, its links followed, as an absolute path without
  // "." or ".." parts: two outputs of one run that come to the same differ
  // only in their spelling.
  std::filesystem::path placeKey() const;
  // The lock of the folder the file goes to (output_commit.h).
  std::string lockName() const;
  bool streamed() const { return streamed_; }

  // Moves the completed temporary file over the name; the cause of a failure.
  runtime::platform::FailureCause place(bool replace);
  // Removes a placed file again while its name still stands for it.
  void unplace();

 private:
  void open();
  void writeOut(const char* bytes, std::size_t count);
  [[noreturn]] void fail(runtime::platform::FailureCause cause);
  void discard();

  std::string path_;
  std::string target_;  // the name the file replaces: the path, or the end of its links
  std::string folder_;  // target_ up to its last separator, with the separator
  std::string temporary_;
  bool streamed_ = false;
  bool replacesAFile_ = false;
  std::filesystem::perms permissions_ = std::filesystem::perms::none;
  runtime::platform::FileHandle handle_ = runtime::platform::NO_HANDLE;
  runtime::platform::FileIdentity identity_;
  std::string buffer_;
  bool completed_ = false;
  bool placed_ = false;
};

}  // namespace cli
