// Files and standard streams: the reasons of failures, inputs read whole,
// and outputs, whose files are output_file.h's. Besides the platform layer's
// services under the output files, this is the one file of the companions
// that may ask the system for more than the standard library gives: the
// binary mode of the standard streams on Windows.
#include "cli/streams.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "cli/errors.h"
#include "cli/option_parser.h"
#include "cli/output_commit.h"
#include "cli/output_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace cli {
namespace {

// The same text on every system for what a user meets most.
struct ReasonText {
  int errorNumber;
  const char* text;
};
constexpr std::array REASONS{
    ReasonText{ENOENT, "No such file or directory"},
    ReasonText{EACCES, "Permission denied"},
    ReasonText{EISDIR, "Is a directory"},
    ReasonText{ENOTDIR, "Not a directory"},
    ReasonText{EEXIST, "File exists"},
    ReasonText{ENOSPC, "No space left on device"},
    ReasonText{EFBIG, "File too large"},
    ReasonText{EROFS, "Read-only file system"},
    ReasonText{EMFILE, "Too many open files"},
    ReasonText{EPIPE, "Broken pipe"},
    ReasonText{EIO, "Input/output error"},
    ReasonText{EINVAL, "Invalid argument"},
};

// The one operand "-" means standard input for an input and standard output for an output; a file
// of that name can be given as "./-".
bool isStandardStream(std::string_view path) { return path == STANDARD_INPUT_OPERAND; }

}  // namespace

void useBinaryStandardStreams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

std::string systemReason(int errorNumber) {
  for (const ReasonText& reason : REASONS) {
    if (reason.errorNumber == errorNumber) return reason.text;
  }
  // strerror would describe 0 as a success on common systems, which would be misleading inside a
  // message about a failure.
  if (errorNumber == 0) return "Unknown error";
  return std::strerror(errorNumber);
}

std::string inputName(std::string_view path) { return isStandardStream(path) ? "standard input" : std::string(path); }

std::string outputName(std::string_view path) { return isStandardStream(path) ? "standard output" : std::string(path); }

std::string readWholeInput(const std::string& path, std::istream& standardInput) {
  std::string text;
  if (isStandardStream(path)) {
    std::array<char, 1 << 16> block{};
    // The last read usually comes up short and sets eofbit and failbit, but gcount still tells how
    // many bytes arrived, so they are appended before the loop ends.
    while (standardInput) {
      standardInput.read(block.data(), block.size());
      text.append(block.data(), static_cast<std::size_t>(standardInput.gcount()));
    }
    // Reaching the end leaves failbit set as well, so only badbit tells a read error from a normal
    // end.
    if (standardInput.bad()) throw RunFailure("cannot read standard input: " + systemReason(errno));
    return text;
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw RunFailure("cannot open " + path + ": " + systemReason(errno));
  std::array<char, 1 << 16> block{};
  while (true) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    text.append(block.data(), got);
    // A short count means the end or an error, which ferror tells apart below. A file of exactly
    // 65536 bytes takes a second read, which gives 0.
    if (got < block.size()) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int errorNumber = errno;
  std::fclose(file);
  if (failed) throw RunFailure("cannot read " + path + ": " + systemReason(errorNumber));
  return text;
}

OutputDestination::OutputDestination(std::optional<std::string> path, std::ostream& standardOutput,
                                     ExistingOutput existing)
    : OutputDestination(std::move(path), standardOutput, existing, nullptr) {}

OutputDestination::OutputDestination(std::optional<std::string> path, std::ostream& standardOutput,
                                     ExistingOutput existing, OutputSet* set)
    : standardOutput_(standardOutput), existing_(existing), set_(set) {
  // file_ stays empty for standard output, and write and finish choose their way by that alone.
  if (path && !isStandardStream(*path)) file_ = std::make_unique<OutputFile>(std::move(*path), existing);
}

// Defaulted here because the header only declares OutputFile, and unique_ptr needs the complete
// type to delete it.
OutputDestination::~OutputDestination() = default;

void OutputDestination::write(std::string_view bytes) {
  if (file_) {
    file_->write(bytes);
    return;
  }
  standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A buffered stream may accept bytes and fail later, so finish flushes and tests it again.
  if (!standardOutput_) throw RunFailure("cannot write standard output");
}

void OutputDestination::finish() {
  if (!file_) {
    standardOutput_.flush();
    if (!standardOutput_) throw RunFailure("cannot write standard output");
    return;
  }
  // An output of a set may have been finished by its user before OutputSet::commit finishes it
  // again; the test keeps it from being completed twice.
  if (!file_->completed()) file_->complete();
  // Only an output on its own is put in place here; for one in a set, OutputSet::commit does it.
  if (set_ == nullptr) commitOutputs({file_.get()}, existing_);
}

OutputSet::OutputSet(ExistingOutput existing) : existing_(existing) {}

OutputSet::~OutputSet() = default;

OutputDestination& OutputSet::add(std::optional<std::string> path, std::ostream& standardOutput) {
  // Copied before path is moved from below. An output without a path is recorded as "-", so
  // output("-") finds it.
  std::string given = path.value_or(std::string(STANDARD_INPUT_OPERAND));
  std::unique_ptr<OutputDestination> destination(
      new OutputDestination(std::move(path), standardOutput, existing_, this));
  if (destination->file_) {
    // Outputs are compared by placeKey, not by the text of their paths. Those to standard output
    // have no file and may repeat. A clash throws before the new output joins the set.
    const auto key = destination->file_->placeKey();
    for (const auto& [name, other] : outputs_) {
      if (other->file_ && other->file_->placeKey() == key) {
        throw RunFailure("'" + destination->file_->path() + "' is named for two outputs; nothing was written");
      }
    }
  }
  outputs_.emplace_back(std::move(given), std::move(destination));
  // The reference stays valid as more outputs are added, because the vector moves the pointers and
  // not the destinations.
  return *outputs_.back().second;
}

// Matches the path exactly as it was given to add, and returns the first where "-" was added more
// than once. An unknown path is a mistake in the program, hence logic_error and not RunFailure.
OutputDestination& OutputSet::output(std::string_view path) {
  for (auto& [name, destination] : outputs_) {
    if (name == path) return *destination;
  }
  throw std::logic_error("no output " + std::string(path) + " in the set");
}

void OutputSet::commit() {
  std::vector<OutputFile*> files;
  for (auto& [name, destination] : outputs_) {
    // Every output is finished before commitOutputs is called, so a failure in this loop leaves it
    // uncalled for the whole set.
    destination->finish();
    if (destination->file_) files.push_back(destination->file_.get());
  }
  commitOutputs(files, existing_);
}

}  // namespace cli
