// What the reading left unread, found from the observer's places and the
// file's bytes: the rest of a statement's last record, the rest of a line
// after a carriage return that no line feed follows, and the records after
// the last row.
#include "lagcheck/reading/reading_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/lagcheck/support/checked_file.h"

namespace lagcheck {

// How a failed expectation shows a leftover.
void PrintTo(const Leftover& leftover, std::ostream* out) {
  *out << "{kind " << static_cast<int>(leftover.kind) << ", line " << leftover.line << ", column " << leftover.column
       << ", '" << leftover.text << "', statement " << leftover.statement << "}";
}

}  // namespace lagcheck

namespace {

using lagcheck::Leftover;
using lagcheck::LeftoverKind;
using lagcheck::testing::checkBytes;

struct ExpectedLeftover {
  LeftoverKind kind;
  std::int64_t line;
  std::int64_t column;
  std::string text;
  std::size_t statement;
};

bool operator==(const Leftover& actual, const ExpectedLeftover& expected) {
  return actual.kind == expected.kind && actual.line == expected.line && actual.column == expected.column &&
         actual.text == expected.text &&
         (expected.kind == LeftoverKind::AFTER_MATRIX || actual.statement == expected.statement);
}

struct LayoutCase {
  const char* name;
  const char* bytes;
  std::vector<ExpectedLeftover> leftovers;
  std::int64_t blankRecordsAfterMatrix;
};

TEST(ReadingLayout, WhatIsLeftUnread) {
  using enum LeftoverKind;
  const LayoutCase cases[] = {
      {"nothing", "1 1\n1\n", {}, 0},
      {"blanks and a CR LF end are nothing", "1 1 \r\n1\t \r\n\r\n \n", {}, 2},
      {"rest after the counts and a row",
       "1 1 extra\n1 2 3\n",
       {{REST_OF_RECORD, 1, 5, "extra", 0}, {REST_OF_RECORD, 2, 3, "2 3", 1}},
       0},
      {"a record end ends the last value", "2 1\n.5\n.5\n.5 .5\n", {}, 0},
      {"a comma and a slash leave the rest",
       "2 1\n.5,.5,x\n.5/ y\n",
       {{REST_OF_RECORD, 2, 7, "x", 1}, {REST_OF_RECORD, 3, 4, " y", 2}},
       0},
      {"carriage returns alone", "1 1\r1\r", {{AFTER_CARRIAGE_RETURN, 1, 4, "\r1\r", 0}}, 0},
      {"a carriage return inside a row", "2 1\n.5\rx\n.5\n.5 .5\n", {{AFTER_CARRIAGE_RETURN, 2, 3, "\rx", 1}}, 0},
      {"records after the matrix",
       "1 1\n1\n\n1 1\n \nend",
       {{AFTER_MATRIX, 4, 1, "1 1", 0}, {AFTER_MATRIX, 6, 1, "end", 0}},
       2},
      {"a failed reading says nothing after it", "2 1\n.5 .5\n.5\n\nmore\n", {}, 0},
  };
  for (const auto& c : cases) {
    const auto checked = checkBytes(c.bytes);
    EXPECT_EQ(checked.layout.leftovers.size(), c.leftovers.size()) << c.name;
    for (std::size_t at = 0; at < std::min(checked.layout.leftovers.size(), c.leftovers.size()); ++at) {
      EXPECT_EQ(checked.layout.leftovers[at], c.leftovers[at]) << c.name;
    }
    EXPECT_EQ(checked.layout.blankRecordsAfterMatrix, c.blankRecordsAfterMatrix) << c.name;
  }
}

TEST(ReadingLayout, EachStatementSpansTheRecordsItTouched) {
  // The counts, then row 1 over blank records and two lines, then row 2
  // ended by the record end of its last value.
  const auto checked = checkBytes("2 3\n\n \n.5\n.5 x\n.25 .75\n");
  const auto& spans = checked.layout.spans;
  ASSERT_EQ(spans.size(), 3U);
  EXPECT_EQ(spans[0].firstLine, 1);
  EXPECT_EQ(spans[0].lastLine, 1);
  EXPECT_EQ(spans[1].firstLine, 2);
  EXPECT_EQ(spans[1].lastLine, 5);
  EXPECT_EQ(spans[2].firstLine, 6);
  EXPECT_EQ(spans[2].lastLine, 6);
}

}  // namespace
