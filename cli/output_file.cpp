// An output file: what its name stands for, its temporary file beside the
// name's end, written through a buffer and the platform's raw writes, and
// its move into place.
#include "cli/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "cli/errors.h"

namespace cli {

namespace fs = std::filesystem;
using runtime::platform::AccessMode;
using runtime::platform::activePlatform;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::NO_HANDLE;

namespace {

constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 16U;
constexpr std::int32_t LARGEST_WRITE = std::int32_t{1} << 30;
// A name this long leaves no room for the temporary file's marks.
constexpr std::size_t LONGEST_NAME_KEPT = 200;
constexpr int NAMING_ATTEMPTS = 100;
constexpr char LOCK_FILE_NAME[] = ".lagtable-commit.lock";

// Where a name's folder part ends: after its last separator, 0 for none.
std::size_t folderLength(const std::string& name) {
  const bool backslashSeparates = fs::path::preferred_separator == '\\';
  const std::size_t last = name.find_last_of(backslashSeparates ? "/\\" : "/");
  return last == std::string::npos ? 0 : last + 1;
}

// The mark of a temporary file: twelve hexadecimal digits, different in
// every process and for every file of one (splitmix64 on a seed from the
// system's randomness and the clock).
std::string randomMark() {
  static std::uint64_t state = [] {
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (std::uint64_t{device()} << 32U) ^ device();
    } catch (const std::exception&) {  // no randomness: the clock and the exclusive creation suffice
    }
    return seed;
  }();
  state += 0x9E3779B97F4A7C15U;
  std::uint64_t mixed = state;
  mixed = (mixed ^ (mixed >> 30U)) * 0xBF58476D1CE4E5B9U;
  mixed = (mixed ^ (mixed >> 27U)) * 0x94D049BB133111EBU;
  mixed ^= mixed >> 31U;
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string mark(12, '0');
  for (char& digit : mark) {
    digit = DIGITS[mixed & 15U];
    mixed >>= 4U;
  }
  return mark;
}

// The names of devices and of the process's own open files (/dev/stdout,
// /dev/fd/3, /proc/self/fd/1): what they stand for is a descriptor of the
// run, to be written as it is, not a file to be replaced beside it.
bool isSystemName(const std::string& name) {
  std::error_code error;
  const std::string absolute = fs::absolute(fs::path(name), error).lexically_normal().generic_string();
  return !error && (absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0);
}

}  // namespace

std::string reasonOf(FailureCause cause) {
  switch (cause) {
    case FailureCause::NOT_FOUND:
      return systemReason(ENOENT);
    case FailureCause::ACCESS:
      return systemReason(EACCES);
    case FailureCause::FOLDER:
      return systemReason(EISDIR);
    case FailureCause::EXISTS:
      return systemReason(EEXIST);
    case FailureCause::LINK_TO_NOTHING:
      return "it is a link to a file that does not exist";
    case FailureCause::TOO_MANY_OPEN_FILES:
      return systemReason(EMFILE);
    case FailureCause::DISK_FULL:
      return systemReason(ENOSPC);
    case FailureCause::FILE_TOO_LARGE:
      return systemReason(EFBIG);
    case FailureCause::INVALID:
      return systemReason(EINVAL);
    case FailureCause::NONE:
    case FailureCause::OTHER:
      break;
  }
  return systemReason(EIO);
}

void refuseExisting(const std::string& path) {
  throw RunFailure("'" + path + "' exists; nothing was written (--force overwrites it)");
}

OutputFile::OutputFile(std::string path, ExistingOutput existing) : path_(std::move(path)), target_(path_) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(fs::path(path_), error);
  if (isSystemName(path_) && fs::exists(fs::status(fs::path(path_), error))) {
    if (existing == ExistingOutput::REFUSE) refuseExisting(path_);
    streamed_ = true;
    return;
  }
  if (fs::is_symlink(status)) {
    status = fs::status(fs::path(path_), error);
    if (!fs::exists(status)) fail(FailureCause::LINK_TO_NOTHING);
    const fs::path end = fs::canonical(fs::path(path_), error);
    if (error) throw RunFailure("cannot write " + path_ + ": " + systemReason(error.value()));
    target_ = end.string();
  }
  if (fs::is_directory(status)) fail(FailureCause::FOLDER);
  folder_ = target_.substr(0, folderLength(target_));
  if (!fs::exists(status)) {
    // Without its separator, so that a file named as a folder shows as the file.
    const std::string folderName = folder_.size() > 1 ? folder_.substr(0, folder_.size() - 1) : folder_;
    const fs::file_status folder = fs::status(fs::path(folderName.empty() ? "." : folderName), error);
    if (!fs::exists(folder)) fail(FailureCause::NOT_FOUND);
    if (!fs::is_directory(folder)) throw RunFailure("cannot write " + path_ + ": " + systemReason(ENOTDIR));
    return;
  }
  if (existing == ExistingOutput::REFUSE) refuseExisting(path_);
  if (!fs::is_regular_file(status)) {
    streamed_ = true;
    return;
  }
  // A write-protected file stays, as it does on systems whose rename refuses it.
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) fail(FailureCause::ACCESS);
  replacesAFile_ = true;
  permissions_ = status.permissions() & fs::perms::all;
}

OutputFile::~OutputFile() { discard(); }

fs::path OutputFile::placeKey() const {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(target_), error);
  return (error ? fs::path(target_) : absolute).lexically_normal();
}

std::string OutputFile::lockName() const { return folder_ + LOCK_FILE_NAME; }

void OutputFile::open() {
  const auto& platform = activePlatform();
  if (streamed_) {
    const auto opened = platform.openFile(target_.c_str(), AccessMode::WRITE, Disposition::OPEN_EXISTING);
    if (!opened.succeeded()) fail(opened.failure);
    handle_ = opened.value;
    // A file behind a name such as /dev/stdout is cut, as a file opened to be
    // written anew; a device or a pipe has no length to cut.
    platform.truncateAtPosition(handle_);
    return;
  }
  const std::string leaf = target_.substr(folder_.size());
  const std::string stem = folder_ + "." + (leaf.size() <= LONGEST_NAME_KEPT ? leaf : "output") + ".";
  for (int attempt = 0; attempt < NAMING_ATTEMPTS; ++attempt) {
    std::string name = stem + randomMark() + ".tmp";
    const auto made = platform.openFile(name.c_str(), AccessMode::WRITE, Disposition::CREATE_NEW);
    if (made.failure == FailureCause::EXISTS) continue;
    if (!made.succeeded()) fail(made.failure);
    handle_ = made.value;
    temporary_ = std::move(name);
    const auto identity = platform.handleIdentity(handle_);
    if (!identity.succeeded()) fail(identity.failure);
    identity_ = identity.value;
    buffer_.reserve(BUFFER_BYTES);
    return;
  }
  fail(FailureCause::EXISTS);
}

void OutputFile::write(std::string_view bytes) {
  if (handle_ == NO_HANDLE) open();
  if (buffer_.size() + bytes.size() > BUFFER_BYTES) {
    writeOut(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  if (bytes.size() >= BUFFER_BYTES) {
    writeOut(bytes.data(), bytes.size());
  } else {
    buffer_.append(bytes);
  }
}

void OutputFile::writeOut(const char* bytes, std::size_t count) {
  const auto& platform = activePlatform();
  while (count > 0) {
    const auto step = static_cast<std::int32_t>(count < std::size_t{LARGEST_WRITE} ? count : LARGEST_WRITE);
    const auto written = platform.writeFile(handle_, reinterpret_cast<const unsigned char*>(bytes), step);
    if (!written.succeeded()) fail(written.failure);
    bytes += written.value;
    count -= static_cast<std::size_t>(written.value);
  }
}

void OutputFile::complete() {
  if (handle_ == NO_HANDLE) open();  // an empty output is still a file
  writeOut(buffer_.data(), buffer_.size());
  buffer_.clear();
  const auto& platform = activePlatform();
  if (!streamed_) {
    const FailureCause flushed = platform.flushToDisk(handle_);
    if (flushed != FailureCause::NONE) fail(flushed);
  }
  platform.closeFile(std::exchange(handle_, NO_HANDLE));
  if (replacesAFile_) {
    std::error_code ignored;
    fs::permissions(fs::path(temporary_), permissions_, fs::perm_options::replace, ignored);
  }
  completed_ = true;
}

FailureCause OutputFile::place(bool replace) {
  if (streamed_) return FailureCause::NONE;
  const FailureCause moved = activePlatform().moveFile(temporary_.c_str(), target_.c_str(), replace);
  placed_ = moved == FailureCause::NONE;
  return moved;
}

void OutputFile::unplace() {
  if (!placed_) return;
  const auto now = activePlatform().probeFileIdentity(target_.c_str());
  if (now.succeeded() && now.value == identity_) std::remove(target_.c_str());
}

void OutputFile::fail(FailureCause cause) {
  discard();
  throw RunFailure("cannot write " + path_ + ": " + reasonOf(cause));
}

void OutputFile::discard() {
  if (handle_ != NO_HANDLE) activePlatform().closeFile(std::exchange(handle_, NO_HANDLE));
  if (!temporary_.empty() && !placed_) std::remove(temporary_.c_str());
  temporary_.clear();
}

}  // namespace cli
