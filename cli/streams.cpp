// Files and standard streams. This is the one file of the companions that
// may ask the system for more than the standard library gives: the binary
// mode of the standard streams on Windows.
#include "cli/streams.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "cli/errors.h"
#include "cli/option_parser.h"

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
    ReasonText{ENOSPC, "No space left on device"},
    ReasonText{EFBIG, "File too large"},
    ReasonText{EROFS, "Read-only file system"},
    ReasonText{EMFILE, "Too many open files"},
    ReasonText{EPIPE, "Broken pipe"},
    ReasonText{EIO, "Input/output error"},
};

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
  if (errorNumber == 0) return "Unknown error";
  return std::strerror(errorNumber);
}

std::string inputName(std::string_view path) { return isStandardStream(path) ? "standard input" : std::string(path); }

std::string outputName(std::string_view path) { return isStandardStream(path) ? "standard output" : std::string(path); }

std::string readWholeInput(const std::string& path, std::istream& standardInput) {
  std::string text;
  if (isStandardStream(path)) {
    std::array<char, 1 << 16> block{};
    while (standardInput) {
      standardInput.read(block.data(), block.size());
      text.append(block.data(), static_cast<std::size_t>(standardInput.gcount()));
    }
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
    if (got < block.size()) break;
  }
  const bool failed = std::ferror(file) != 0;
  const int errorNumber = errno;
  std::fclose(file);
  if (failed) throw RunFailure("cannot read " + path + ": " + systemReason(errorNumber));
  return text;
}

OutputDestination::OutputDestination(std::optional<std::string> path, std::ostream& standardOutput)
    : path_(path && !isStandardStream(*path) ? std::move(path) : std::nullopt), standardOutput_(standardOutput) {}

OutputDestination::~OutputDestination() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputDestination::write(std::string_view bytes) {
  if (!path_) {
    standardOutput_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!standardOutput_) throw RunFailure("cannot write standard output");
    return;
  }
  if (file_ == nullptr) {
    errno = 0;
    file_ = std::fopen(path_->c_str(), "wb");
    if (file_ == nullptr) throw RunFailure("cannot write " + *path_ + ": " + systemReason(errno));
  }
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    throw RunFailure("cannot write " + *path_ + ": " + systemReason(errno));
  }
}

void OutputDestination::finish() {
  if (!path_) {
    standardOutput_.flush();
    if (!standardOutput_) throw RunFailure("cannot write standard output");
    return;
  }
  if (file_ == nullptr) write({});  // an empty output is still a file
  errno = 0;
  std::FILE* const file = std::exchange(file_, nullptr);
  if (std::fclose(file) != 0) throw RunFailure("cannot write " + *path_ + ": " + systemReason(errno));
}

}  // namespace cli
