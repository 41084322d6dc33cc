// Which raised floating-point conditions end a run, and with which report:
// each set raised in the status flags and tested by checkFloatingPointTraps,
// and the same set handed over as a helper thread hands it.
#include "runtime/floating_point_traps.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "tests/support/fake_platform.h"

namespace {

struct RaisedSet {
  const char* name;
  int conditions;
  const char* report;  // empty: the run goes on
};

const RaisedSet RAISED_SETS[] = {
    {"nothing", 0, ""},
    {"divide by zero", FE_DIVBYZERO, "\r\nrun-time error M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
    {"invalid and divide by zero", FE_INVALID | FE_DIVBYZERO,
     "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n"},
    {"overflow", FE_OVERFLOW, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"},
    {"overflow and invalid", FE_OVERFLOW | FE_INVALID,
     "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n"},
    {"inexact and underflow", FE_INEXACT | FE_UNDERFLOW, ""},
};

TEST(FloatingPointTraps, EachRaisedSetEndsTheRunWithItsReportOrNot) {
  for (const RaisedSet& set : RAISED_SETS) {
    for (const bool inTheStatus : {true, false}) {
      testsupport::FakePlatform platform;
      const auto status = testsupport::runInRunTime(platform, [&] {
        if (inTheStatus) {
          std::feraiseexcept(set.conditions);
          runtime::checkFloatingPointTraps();
        } else {
          runtime::checkFloatingPointTraps(set.conditions);
        }
      });
      const std::string how = inTheStatus ? " (raised in the status)" : " (handed over)";
      EXPECT_EQ(status.has_value(), *set.report != '\0') << set.name << how;
      EXPECT_EQ(platform.standardError, set.report) << set.name << how;
      EXPECT_EQ(platform.standardOutput, "") << set.name << how;
    }
  }
  std::feclearexcept(FE_ALL_EXCEPT);
}

}  // namespace
