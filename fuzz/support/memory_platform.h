// An in-memory platform for fuzz targets: the run-time's in-process table
// (the console captured, the end of the process a return from
// runInProcess) with every file service overridden, so that named files are
// byte strings and nothing touches the real file system.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fuzzsupport {

// Installs itself for its lifetime.
class MemoryPlatform {
 public:
  MemoryPlatform();
  ~MemoryPlatform();
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  std::map<std::string, std::string> files;
  std::uint64_t bytesWritten = 0;
};

// The number in a report ("run-time error F6501: ..." gives 6501), or -1.
int reportedNumber(const std::string& report);

}  // namespace fuzzsupport
