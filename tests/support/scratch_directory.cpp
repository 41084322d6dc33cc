// Temporary working directories and whole-file helpers for tests.
#include "tests/support/scratch_directory.h"

#include <fstream>
#include <random>
#include <sstream>

namespace testsupport {

// Moves the whole process into a new directory and back, so tests can use relative names; a random
// name already in use makes create_directory return false, and another is drawn.
ScratchDirectory::ScratchDirectory() : previous_(std::filesystem::current_path()) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  do {
    path_ = std::filesystem::temp_directory_path() / ("lagtable-test-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
  std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
  // Errors are dropped, because a destructor must not throw.
  std::error_code ignored;
  // Leaves the directory first, as some systems refuse to remove the current one.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace testsupport
