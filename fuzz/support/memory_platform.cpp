// The in-memory platform of the fuzz targets.
#include "fuzz/support/memory_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/platform/platform.h"

namespace fuzzsupport {

namespace {

using runtime::platform::AccessMode;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::FileIdentity;
using runtime::platform::SeekOrigin;

constexpr FileHandle FIRST_FILE_HANDLE = 100;

struct OpenFile {
  std::string name;
  std::int64_t position = 0;
  AccessMode access = AccessMode::READWRITE;
  bool open = false;
};

MemoryPlatform* active = nullptr;
std::vector<OpenFile> openFiles;
FailureCause lastCause = FailureCause::OTHER;

OpenFile* fileOf(FileHandle handle) {
  const auto index = static_cast<std::size_t>(handle - FIRST_FILE_HANDLE);
  if (handle < FIRST_FILE_HANDLE || index >= openFiles.size() || !openFiles[index].open) return nullptr;
  return &openFiles[index];
}

bool fail(FailureCause cause) {
  lastCause = cause;
  return false;
}

std::uint64_t indexOf(const std::string& name) {
  return static_cast<std::uint64_t>(std::distance(active->files.begin(), active->files.find(name))) + 1;
}

FileHandle standardHandle(int descriptor) { return descriptor; }

void writeStandard(FileHandle handle, const char* bytes, std::size_t count) {
  if (handle == runtime::platform::STANDARD_OUTPUT) active->standardOutput.append(bytes, count);
  if (handle == runtime::platform::STANDARD_ERROR) active->standardError.append(bytes, count);
}

bool probeFileIdentity(const char* name, FileIdentity* identity) {
  if (active->files.count(name) == 0) return fail(FailureCause::NOT_FOUND);
  *identity = FileIdentity{1, indexOf(name)};
  return true;
}

bool handleIdentity(FileHandle handle, FileIdentity* identity) {
  const OpenFile* file = fileOf(handle);
  if (file == nullptr) return fail(FailureCause::INVALID);
  *identity = FileIdentity{1, indexOf(file->name)};
  return true;
}

bool nameExists(const char* name) { return active->files.count(name) != 0; }

bool openFile(const char* name, AccessMode access, Disposition disposition, FileHandle* handle) {
  const bool exists = active->files.count(name) != 0;
  if (disposition == Disposition::OPEN_EXISTING && !exists) return fail(FailureCause::NOT_FOUND);
  if (disposition == Disposition::CREATE_NEW && exists) return fail(FailureCause::EXISTS);
  active->files[name];
  openFiles.push_back(OpenFile{name, 0, access, true});
  *handle = FIRST_FILE_HANDLE + static_cast<FileHandle>(openFiles.size() - 1);
  return true;
}

bool readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity, std::int32_t* count) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr || file->access == AccessMode::WRITE) return fail(FailureCause::ACCESS);
  const std::string& bytes = active->files[file->name];
  const auto start =
      static_cast<std::size_t>(std::min<std::int64_t>(file->position, static_cast<std::int64_t>(bytes.size())));
  const std::size_t n = std::min(static_cast<std::size_t>(capacity), bytes.size() - start);
  std::memcpy(buffer, bytes.data() + start, n);
  file->position += static_cast<std::int64_t>(n);
  *count = static_cast<std::int32_t>(n);
  return true;
}

bool writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count, std::int32_t* written) {
  OpenFile* file = fileOf(handle);
  *written = 0;
  if (file == nullptr || file->access == AccessMode::READ) return fail(FailureCause::ACCESS);
  std::string& contents = active->files[file->name];
  const auto at = static_cast<std::size_t>(file->position);
  if (contents.size() < at + static_cast<std::size_t>(count)) contents.resize(at + static_cast<std::size_t>(count));
  std::memcpy(contents.data() + at, bytes, static_cast<std::size_t>(count));
  file->position += count;
  active->bytesWritten += static_cast<std::uint64_t>(count);
  *written = count;
  return true;
}

bool seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin, std::int64_t* position) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return fail(FailureCause::INVALID);
  const auto size = static_cast<std::int64_t>(active->files[file->name].size());
  const std::int64_t base = origin == SeekOrigin::BEGIN ? 0 : origin == SeekOrigin::CURRENT ? file->position : size;
  if (base + offset < 0) return fail(FailureCause::INVALID);
  file->position = base + offset;
  *position = file->position;
  return true;
}

bool truncateAtPosition(FileHandle handle) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr || file->access == AccessMode::READ) return fail(FailureCause::ACCESS);
  active->files[file->name].resize(static_cast<std::size_t>(file->position));
  return true;
}

void closeFile(FileHandle handle) {
  if (OpenFile* file = fileOf(handle)) file->open = false;
}

FailureCause lastFailureCause() { return lastCause; }

void* obtainMemory(std::size_t size) { return std::malloc(size); }

void releaseMemory(void* memory) { std::free(memory); }
void preferLargePages(void* /*start*/, std::size_t /*size*/) {}

void prepareFloatingPoint() {}

void exitProcess(int status) { throw ProcessEnded{status}; }

constexpr runtime::platform::PlatformServices MEMORY_SERVICES{
    standardHandle, writeStandard, probeFileIdentity, handleIdentity,       nameExists,  openFile,
    readFile,       writeFile,     seekFile,          truncateAtPosition,   closeFile,   lastFailureCause,
    obtainMemory,   releaseMemory, preferLargePages,  prepareFloatingPoint, exitProcess,
};

}  // namespace

MemoryPlatform::MemoryPlatform() {
  active = this;
  openFiles.clear();
  runtime::platform::installPlatform(&MEMORY_SERVICES);
}

MemoryPlatform::~MemoryPlatform() {
  runtime::platform::installPlatform(nullptr);
  active = nullptr;
}

int reportedNumber(const std::string& report) {
  static constexpr char HEAD[] = "\r\nrun-time error F";
  if (report.compare(0, sizeof HEAD - 1, HEAD) != 0 || report.size() < sizeof HEAD + 3) return -1;
  return std::atoi(report.substr(sizeof HEAD - 1, 4).c_str());
}

}  // namespace fuzzsupport
