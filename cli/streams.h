// The files and standard streams of a companion: standard input, output and
// error without line-end translation on every system, an input read whole
// from a named file or standard input, and outputs to named files, each
// written whole or not at all, or to standard output. Failures are
// RunFailure (errors.h) with messages of one form:
//   "cannot open NAME: REASON", "cannot read NAME: REASON",
//   "cannot write NAME: REASON"
// where NAME is the path as given, or "standard input" / "standard output"
// for "-", and REASON is systemReason's text.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The name of an input or output in messages: the path, or "standard input"
// or "standard output" for "-".
std::string inputName(std::string_view path);
std::string outputName(std::string_view path);

// The whole of a named file, or of standardInput when path is "-". Throws
// RunFailure.
std::string readWholeInput(const std::string& path, std::istream& standardInput);

// What a run does with an output file that exists when it starts or
// appears while it runs.
enum class ExistingOutput : std::uint8_t {
  REPLACE,  // the new file takes its place
  REFUSE,   // the run fails and the file stays: "'PATH' exists; nothing was written (--force overwrites it)"
};

class OutputFile;
class OutputSet;

// Where a program's output goes: the named file, or standardOutput when no
// path or "-" is given. A file is written whole or not at all: its bytes go
// to a temporary file beside it, ".NAME.XXXXXXXXXXXX.tmp" (made at the first
// write), which finish() puts on the device and renames over the name in one
// step, so that a reader finds the old file or the whole new one, and a run
// that fails or ends early leaves the old one. A symbolic link stands for
// the file at its end, which is the one replaced. A device, a FIFO and a
// name under /dev or /proc (/dev/stdout) are written directly, as standard
// output is. The name is looked at in the
// constructor: a folder, a link to nothing, a name in a folder that does not
// exist, a write-protected file, and under REFUSE any name that exists, are
// RunFailure there, before anything is written. Throws RunFailure, with the
// temporary file removed; destroyed without finish(), it leaves no file.
class OutputDestination {
 public:
  OutputDestination(std::optional<std::string> path, std::ostream& standardOutput,
                    ExistingOutput existing = ExistingOutput::REPLACE);
  ~OutputDestination();
  OutputDestination(const OutputDestination&) = delete;
  OutputDestination& operator=(const OutputDestination&) = delete;

  void write(std::string_view bytes);
  // Flushes standard output, or completes the file and puts it in place;
  // an output of an OutputSet is only completed, and waits for the set's
  // commit.
  void finish();

 private:
  friend class OutputSet;
  OutputDestination(std::optional<std::string> path, std::ostream& standardOutput, ExistingOutput existing,
                    OutputSet* set);

  std::ostream& standardOutput_;
  std::unique_ptr<OutputFile> file_;  // none for standard output
  ExistingOutput existing_;
  OutputSet* set_;
};

// The outputs of one run, committed together: each is written to its
// temporary file, and commit() renames them all into place once every one
// is complete, while the run holds the commit lock of their folders, so that
// the commits of runs into the same folders follow one another. A run that
// fails before its commit changes no file; two runs on the same files leave
// each file, and the set, as one of them wrote it. A move that finds a file
// under REFUSE which appeared during the run undoes the moves before it and
// fails. Standard output and devices in a set are written as the run goes.
//
//   cli::OutputSet outputs(force ? cli::ExistingOutput::REPLACE : cli::ExistingOutput::REFUSE);
//   cli::OutputDestination& matrix = outputs.add("TPM.TXT", out);  // refused here if it exists
//   ... the long pass ...
//   matrix.write(text);
//   outputs.commit();
class OutputSet {
 public:
  explicit OutputSet(ExistingOutput existing);
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // A new output of the set, looked at as OutputDestination's constructor
  // does; a file that another output of the set goes to too is RunFailure
  // "'PATH' is named for two outputs; nothing was written".
  OutputDestination& add(std::optional<std::string> path, std::ostream& standardOutput);
  // The output that add gave for this path.
  OutputDestination& output(std::string_view path);
  // Completes the outputs not yet finished and puts every file in place.
  // Throws RunFailure.
  void commit();

 private:
  ExistingOutput existing_;
  std::vector<std::pair<std::string, std::unique_ptr<OutputDestination>>> outputs_;
};

}  // namespace cli
