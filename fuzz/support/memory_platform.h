// An in-memory platform for fuzz targets: named files are byte strings, the
// console is captured, and the end of the process becomes an exception that
// returns control to the fuzzer. Nothing touches the real file system.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace fuzzsupport {

struct ProcessEnded {
  int status;
};

// Installs itself for its lifetime and prepares a fresh run-time.
class MemoryPlatform {
 public:
  MemoryPlatform();
  ~MemoryPlatform();
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  std::map<std::string, std::string> files;
  std::string standardOutput;
  std::string standardError;
  std::uint64_t bytesWritten = 0;
};

// The number in a report ("run-time error F6501: ..." gives 6501), or -1.
int reportedNumber(const std::string& report);

}  // namespace fuzzsupport
