// lagtable's run-time inside lagcheck: a platform table that lets a run read
// one file and nothing more. It is the run-time's in-process table (the
// standard channels captured instead of written, the end of the process a
// return), but every file name the run opens stands for the file being
// checked, and no file is ever created, written or cut (the opens that
// could write are refused, so an open falls back to reading).
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lagcheck {

struct ReadOnlyRun {
  // The status the run ended the process with, or nothing when the body
  // returned.
  std::optional<int> endStatus;
  // What the run wrote to its standard error: its report, if it failed.
  std::string standardError;
};

// Runs the body on a freshly prepared run-time under the read-only table,
// with path as the file behind every name, and puts the system table back.
ReadOnlyRun runReadOnly(const std::string& path, const std::function<void()>& body);

}  // namespace lagcheck
