// One record of a table as RFC 4180 reads it: its cells, its length and
// lines, or its fault; and a record that is not yet complete in the text,
// which asks for more unless it is already too long.
#include "lagfit/input/table_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lagfit {
namespace {

struct Scan {
  TableRecord record;
  std::vector<std::string> cells;
};

Scan scan(std::string_view text, bool atEnd = false, std::size_t longest = 64) {
  Scan result;
  std::string scratch;
  result.record = scanRecord(text, text.find('"'), atEnd, ',', longest, 100, scratch,
                             [&](std::size_t, std::string_view value, bool) { result.cells.emplace_back(value); });
  return result;
}

TEST(TableRecords, CellsAsRfc4180ReadsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> cells;
    std::size_t length;
    std::size_t lines;
  };
  const Case cases[] = {
      {"a,b\nnext", {"a", "b"}, 4, 1},
      {" a ,\tb\r\n", {"a", "b"}, 8, 1},
      {"a,,\n", {"a", "", ""}, 4, 1},
      {"\"a,b\",c\n", {"a,b", "c"}, 8, 1},
      {"\"a\"\"b\",\"\"\"\"\n", {"a\"b", "\""}, 12, 1},
      {"\"\",x\n", {"", "x"}, 5, 1},
      {" \" a \" ,b\n", {" a ", "b"}, 10, 1},
      {"1,\"sa\nnd\",x\n", {"1", "sa\nnd", "x"}, 12, 2},
      {"\"a\r\n\r\nb\"\r\n", {"a\r\n\r\nb"}, 10, 3},
      {"a\"b,c\"\n", {"a\"b", "c\""}, 7, 1},
      {"\"x\"\n", {"x"}, 4, 1},
  };
  for (const Case& expected : cases) {
    const Scan result = scan(expected.text);
    EXPECT_TRUE(result.record.complete) << expected.text;
    EXPECT_EQ(result.record.fault, FaultKind::NONE) << expected.text;
    EXPECT_EQ(result.cells, expected.cells) << expected.text;
    EXPECT_EQ(result.record.cells, expected.cells.size()) << expected.text;
    EXPECT_EQ(result.record.length, expected.length) << expected.text;
    EXPECT_EQ(result.record.lines, expected.lines) << expected.text;
  }
}

TEST(TableRecords, MalformedQuotesAreFaultsAtTheirLine) {
  struct Case {
    std::string text;
    bool atEnd;
    FaultKind fault;
    std::size_t line;
  };
  const Case cases[] = {
      {"\"sand\"junk\n", false, FaultKind::TEXT_AFTER_QUOTE, 0},
      {"a,\"sa\nnd\" x,b\n", false, FaultKind::TEXT_AFTER_QUOTE, 1},
      {"1,\"sand\n2,clay\n", true, FaultKind::UNCLOSED_QUOTE, 0},
      {"1,\n\"", true, FaultKind::NONE, 0},  // the line ends before the quote
      {"a,\"b", true, FaultKind::UNCLOSED_QUOTE, 0},
  };
  for (const Case& expected : cases) {
    const Scan result = scan(expected.text, expected.atEnd);
    EXPECT_EQ(result.record.fault, expected.fault) << expected.text;
    EXPECT_EQ(result.record.faultLine, expected.line) << expected.text;
  }
}

TEST(TableRecords, AnIncompleteRecordWaitsForMoreUntilItIsTooLong) {
  for (const std::string text : {"a,b", "a,\"b\nc", "a,\"b\"", "\"b\"  "}) {
    const Scan waiting = scan(text);
    EXPECT_FALSE(waiting.record.complete) << text;
    EXPECT_EQ(waiting.record.fault, FaultKind::NONE) << text;
    EXPECT_EQ(scan(text, false, 2).record.fault, FaultKind::TOO_LONG) << text;
    const Scan ended = scan(text, true);
    EXPECT_TRUE(ended.record.complete || ended.record.fault == FaultKind::UNCLOSED_QUOTE) << text;
  }
  // The limit counts the record's bytes without its line feed.
  EXPECT_EQ(scan("abc\n", false, 3).record.fault, FaultKind::NONE);
  EXPECT_EQ(scan("abcd\n", false, 3).record.fault, FaultKind::TOO_LONG);
  EXPECT_EQ(scan("\"a\nb\"\n", false, 5).record.fault, FaultKind::NONE);
  EXPECT_EQ(scan("\"a\nbc\"\n", false, 5).record.fault, FaultKind::TOO_LONG);
  // Too long wins over what else is wrong, as it does before the rest is read.
  EXPECT_EQ(scan("\"abcdef", true, 5).record.fault, FaultKind::TOO_LONG);
  EXPECT_EQ(scan("\"a\nbcdef\"x\n", false, 5).record.fault, FaultKind::TOO_LONG);
  EXPECT_EQ(scan("\"a\nb\"x\n", false, 5).record.fault, FaultKind::TEXT_AFTER_QUOTE);
  EXPECT_EQ(scan("\"a\"bcdefgh\n", false, 5).record.fault, FaultKind::TEXT_AFTER_QUOTE);
}

}  // namespace
}  // namespace lagfit
