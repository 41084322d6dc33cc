// The files and standard streams of a companion: standard input, output and
// error without line-end translation on every system, an input read whole
// from a named file or standard input, and an output to a named file or
// standard output. Failures are RunFailure (errors.h) with messages of one
// form:
//   "cannot open NAME: REASON", "cannot read NAME: REASON",
//   "cannot write NAME: REASON"
// where NAME is the path as given, or "standard input" / "standard output"
// for "-", and REASON is systemReason's text.
#pragma once

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace cli {

// Puts standard input, output and error in binary mode on Windows, so that
// a program reads and writes the same bytes there as elsewhere (LF line ends
// stay LF, CR LF stays CR LF, a Ctrl-Z is a byte); does nothing elsewhere.
// Call it first in main, before anything is read or written.
void useBinaryStandardStreams();

// The reason for a failed file operation, from its errno value, in one
// wording on every system for the common causes ("No such file or
// directory", "Permission denied", "Is a directory", "No space left on
// device", ...), the C library's text for the others.
std::string systemReason(int errorNumber);

// The whole of a named file, or of standardInput when path is "-". Throws
// RunFailure.
std::string readWholeInput(const std::string& path, std::istream& standardInput);

// The name of an input or output in messages: the path, or "standard input"
// or "standard output" for "-".
std::string inputName(std::string_view path);
std::string outputName(std::string_view path);

// Where a program's output goes: the named file (created or cut to length 0
// at the first write, so that a run that fails before writing leaves no
// file), or standardOutput when no path or "-" is given. Throws RunFailure.
class OutputDestination {
 public:
  OutputDestination(std::optional<std::string> path, std::ostream& standardOutput);
  ~OutputDestination();
  OutputDestination(const OutputDestination&) = delete;
  OutputDestination& operator=(const OutputDestination&) = delete;

  void write(std::string_view bytes);
  // Flushes standard output, or closes the file; a failure is RunFailure.
  void finish();

 private:
  std::optional<std::string> path_;  // nothing for standard output
  std::ostream& standardOutput_;
  std::FILE* file_ = nullptr;
};

}  // namespace cli
