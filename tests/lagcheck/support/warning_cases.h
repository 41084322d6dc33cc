// A table row of the warning rules: a small file, and the place of every
// warning it must give with a part of its text that tells which rule it is.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lagcheck/warnings/warnings.h"

namespace lagcheck::testing {

struct ExpectedWarning {
  std::int64_t line;
  std::int64_t column;
  std::string fragment;
};

struct WarningCase {
  const char* name;
  std::string bytes;
  std::vector<ExpectedWarning> warnings;
};

inline void expectWarnings(const WarningCase& c, const std::vector<Warning>& actual) {
  ASSERT_EQ(actual.size(), c.warnings.size()) << c.name << (actual.empty() ? "" : ": first is " + actual[0].text);
  for (std::size_t at = 0; at < actual.size(); ++at) {
    EXPECT_EQ(actual[at].line, c.warnings[at].line) << c.name << ": " << actual[at].text;
    EXPECT_EQ(actual[at].column, c.warnings[at].column) << c.name << ": " << actual[at].text;
    EXPECT_NE(actual[at].text.find(c.warnings[at].fragment), std::string::npos)
        << c.name << ": " << actual[at].text << " lacks " << c.warnings[at].fragment;
  }
}

}  // namespace lagcheck::testing
