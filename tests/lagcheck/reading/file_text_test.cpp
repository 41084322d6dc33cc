// The file's bytes as lagcheck holds them: whole up to the longest text it
// looks at, and cut there, with a mark, for a file that goes on past it,
// such as a device that never ends.
#include "lagcheck/reading/file_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_directory.h"

namespace lagcheck {
namespace {

TEST(FileText, AShortFileIsHeldWholeAndUncut) {
  const testsupport::ScratchDirectory scratch;
  const std::string path = (scratch.path() / "TPM.TXT").string();
  std::ofstream(path, std::ios::binary) << "2 1\n.5 .5\n.5 .5";
  const auto file = loadFileText(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->bytes(), "2 1\n.5 .5\n.5 .5");
  EXPECT_EQ(file->recordCount(), 3);
  EXPECT_FALSE(file->cut());
}

TEST(FileText, AnEndlessDeviceIsCutAtTheLongestText) {
  if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero on this system";
  const auto file = loadFileText("/dev/zero");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->bytes().size(), LONGEST_FILE_TEXT);
  EXPECT_TRUE(file->cut());
}

}  // namespace
}  // namespace lagcheck
