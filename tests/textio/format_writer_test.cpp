// Write statements through the format engine into a file unit.
#include "textio/format_writer.h"

#include <gtest/gtest.h>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

// The count for ^ comes from supplyRepeatCount, not from the format text. With 4, the group runs
// four times and takes two integers on each pass, one (i, j) pair.
constexpr char HEADER_FORMAT[] = "(X,' h ',^('p(',I1,',',I1,')',X))";
constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";

// Runs the statements on unit 5 connected to a fresh file; returns its bytes.
std::string written(testsupport::FakePlatform& platform, const std::function<void()>& statements) {
  testsupport::ScratchDirectory directory;
  testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    statements();
    runtime::closeUnit(5);
  });
  // Read after closeUnit and while directory still exists.
  return testsupport::readFile("out.txt");
}

TEST(FormatWriter, WorkedExample) {
  testsupport::FakePlatform platform;
  const std::string out = written(platform, [] {
    textio::beginFormattedWrite(5, HEADER_FORMAT);
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        textio::supplyRepeatCount(4);
        textio::writeInteger(i);
        textio::supplyRepeatCount(4);
        textio::writeInteger(j);
      }
    }
    textio::endWrite();
    textio::beginFormattedWrite(5, ROW_FORMAT);
    textio::supplyRepeatCount(4);
    textio::writeInteger(2);
    for (double value : {0.86, 0.14, 0.70, 0.30}) textio::writeReal(value);
    textio::endWrite();
  });
  // X gives one blank and ' h ' the next, hence two before h. F7.4 pads .8600 to seven characters
  // with no leading zero, and the X at the end of each format leaves no blank before the CR LF.
  EXPECT_EQ(out, "  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n   2  .8600  .1400  .7000  .3000\r\n");
}

}  // namespace
