// The in-memory platform of the fuzz targets.
#include "fuzz/support/memory_platform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/in_process_run.h"
#include "runtime/platform/platform.h"

namespace fuzzsupport {

namespace {

using runtime::platform::AccessMode;
using runtime::platform::Disposition;
using runtime::platform::FailureCause;
using runtime::platform::FileHandle;
using runtime::platform::FileIdentity;
using runtime::platform::Outcome;
using runtime::platform::SeekOrigin;

// Serves the runtime's file operations from memory. A MemoryPlatform becomes the active one and
// installs a table of services; from then on each file is an entry in active->files, keyed by
// name, and each opening is an entry in openFiles with its own position and access. A handle is
// this constant plus the index in openFiles, and fileOf turns it back. The services use active
// without testing it, so they may run only while a MemoryPlatform exists.
constexpr FileHandle FIRST_FILE_HANDLE = 100;

struct OpenFile {
  std::string name;
  std::int64_t position = 0;
  AccessMode access = AccessMode::READWRITE;
  bool open = false;
};

MemoryPlatform* active = nullptr;
std::vector<OpenFile> openFiles;

// Gives null for a handle below the first, beyond the last or already closed. The subtraction may
// wrap for a small handle, but the first test refuses it before the index is used. The pointer
// goes into a vector, so it must not be kept across openFile, which may move the entries.
OpenFile* fileOf(FileHandle handle) {
  const auto index = static_cast<std::size_t>(handle - FIRST_FILE_HANDLE);
  if (handle < FIRST_FILE_HANDLE || index >= openFiles.size() || !openFiles[index].open) return nullptr;
  return &openFiles[index];
}

template <typename Value>
Outcome<Value> failed(FailureCause cause) {
  return {Value{}, cause};
}

std::uint64_t indexOf(const std::string& name) {
  return static_cast<std::uint64_t>(std::distance(active->files.begin(), active->files.find(name))) + 1;
}

Outcome<FileIdentity> probeFileIdentity(const char* name) {
  if (active->files.count(name) == 0) return failed<FileIdentity>(FailureCause::NOT_FOUND);
  // handleIdentity builds its answer in the same way, so a name and an open handle on it compare
  // equal while the set of files stays the same.
  return {FileIdentity{1, indexOf(name)}};
}

Outcome<FileIdentity> handleIdentity(FileHandle handle) {
  const OpenFile* file = fileOf(handle);
  if (file == nullptr) return failed<FileIdentity>(FailureCause::INVALID);
  return {FileIdentity{1, indexOf(file->name)}};
}

bool nameExists(const char* name) { return active->files.count(name) != 0; }

Outcome<FileHandle> openFile(const char* name, AccessMode access, Disposition disposition) {
  const bool exists = active->files.count(name) != 0;
  if (disposition == Disposition::OPEN_EXISTING && !exists) return failed<FileHandle>(FailureCause::NOT_FOUND);
  if (disposition == Disposition::CREATE_NEW && exists) return failed<FileHandle>(FailureCause::EXISTS);
  // Makes an empty file if the name is new; the bytes of an existing one are kept.
  active->files[name];
  openFiles.push_back(OpenFile{name, 0, access, true});
  // Entries are added and never reused, so the handle of a closed file does not come to mean
  // another file while this platform lasts. The first opening gives 100, the next 101.
  return {FIRST_FILE_HANDLE + static_cast<FileHandle>(openFiles.size() - 1)};
}

Outcome<std::int32_t> readFile(FileHandle handle, unsigned char* buffer, std::int32_t capacity) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr || file->access == AccessMode::WRITE) return failed<std::int32_t>(FailureCause::ACCESS);
  const std::string& bytes = active->files[file->name];
  // A position beyond the end is drawn back to the end, so the read gives 0 bytes. With 10 bytes,
  // position 8 and capacity 4, it gives 2 bytes and moves to 10.
  const auto start =
      static_cast<std::size_t>(std::min<std::int64_t>(file->position, static_cast<std::int64_t>(bytes.size())));
  const std::size_t n = std::min(static_cast<std::size_t>(capacity), bytes.size() - start);
  std::copy_n(bytes.data() + start, n, buffer);
  file->position += static_cast<std::int64_t>(n);
  return {static_cast<std::int32_t>(n)};
}

Outcome<std::int32_t> writeFile(FileHandle handle, const unsigned char* bytes, std::int32_t count) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr || file->access == AccessMode::READ) return failed<std::int32_t>(FailureCause::ACCESS);
  std::string& contents = active->files[file->name];
  const auto at = static_cast<std::size_t>(file->position);
  // Writing past the end fills the gap with zero bytes: 2 bytes at position 8 of a 5-byte file
  // make it 10 long, with 5 to 7 zero.
  if (contents.size() < at + static_cast<std::size_t>(count)) contents.resize(at + static_cast<std::size_t>(count));
  std::memcpy(contents.data() + at, bytes, static_cast<std::size_t>(count));
  file->position += count;
  // Counts bytes handed over, overwritten ones included, so it can exceed the total size of the
  // files.
  active->bytesWritten += static_cast<std::uint64_t>(count);
  return {count};
}

Outcome<std::int64_t> seekFile(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr) return failed<std::int64_t>(FailureCause::INVALID);
  const auto size = static_cast<std::int64_t>(active->files[file->name].size());
  const std::int64_t base = origin == SeekOrigin::BEGIN ? 0 : origin == SeekOrigin::CURRENT ? file->position : size;
  // Only a target before the start is refused, and the position then stays as it was; one beyond
  // the end is allowed, and the file grows only at a later write or truncation.
  if (base + offset < 0) return failed<std::int64_t>(FailureCause::INVALID);
  file->position = base + offset;
  return {file->position};
}

FailureCause truncateAtPosition(FileHandle handle) {
  OpenFile* file = fileOf(handle);
  if (file == nullptr || file->access == AccessMode::READ) return FailureCause::ACCESS;
  // Also lengthens the file, with zero bytes, when the position lies beyond its end.
  active->files[file->name].resize(static_cast<std::size_t>(file->position));
  return FailureCause::NONE;
}

void closeFile(FileHandle handle) {
  if (OpenFile* file = fileOf(handle)) file->open = false;
}

// No handle of the memory files takes a lock; the fuzz targets are runs of one.
FailureCause lockForWriting(FileHandle /*handle*/) { return FailureCause::NONE; }

void preferLargePages(void* /*start*/, std::size_t /*size*/) {}

// The fuzz targets run on one thread.
Outcome<runtime::platform::ThreadHandle> startThread(void (* /*body*/)(void*), void* /*argument*/) {
  // Fails on every call without running the body.
  return failed<runtime::platform::ThreadHandle>(FailureCause::OTHER);
}
std::int32_t processorCount() { return 1; }

// Every file service is overridden: nothing reaches the real file system.
runtime::platform::PlatformServices memoryServices() {
  // Begins with the in-process services, so whatever is not replaced below keeps working as it
  // does there.
  runtime::platform::PlatformServices services = runtime::inProcessServices();
  services.probeFileIdentity = probeFileIdentity;
  services.handleIdentity = handleIdentity;
  services.nameExists = nameExists;
  services.openFile = openFile;
  services.readFile = readFile;
  services.writeFile = writeFile;
  services.seekFile = seekFile;
  services.truncateAtPosition = truncateAtPosition;
  services.lockForWriting = lockForWriting;
  services.closeFile = closeFile;
  services.preferLargePages = preferLargePages;
  services.startThread = startThread;
  services.processorCount = processorCount;
  return services;
}

// Installed by address, so it has to outlive every MemoryPlatform. It is filled by a call at
// program start, so no MemoryPlatform should be made while other static objects are still being
// initialized.
const runtime::platform::PlatformServices MEMORY_SERVICES = memoryServices();

}  // namespace

// Clearing openFiles makes handles begin at 100 again, so runs repeat alike. There is one active
// platform at a time: a second one would take over the files of the first.
MemoryPlatform::MemoryPlatform() {
  active = this;
  openFiles.clear();
  runtime::platform::installPlatform(&MEMORY_SERVICES);
}

MemoryPlatform::~MemoryPlatform() {
  // The services are taken out before active is cleared, the reverse of the constructor, so they
  // are never installed without files behind them.
  runtime::platform::installPlatform(nullptr);
  active = nullptr;
}

int reportedNumber(const std::string& report) {
  static constexpr char HEAD[] = "\r\nrun-time error F";
  // sizeof HEAD counts the closing zero byte, so the head is 18 characters and the report needs at
  // least 22, leaving four for the number. A report that goes on with "6501" after the head gives
  // 6501; one that does not begin with the head gives -1.
  if (report.compare(0, sizeof HEAD - 1, HEAD) != 0 || report.size() < sizeof HEAD + 3) return -1;
  return std::atoi(report.substr(sizeof HEAD - 1, 4).c_str());
}

}  // namespace fuzzsupport
