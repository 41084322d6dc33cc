// The faults of an input, each reported at its line with the same message
// for every cut into blocks, from a stream and from a file: the first fault
// of the input wins, however the blocks fall. And what comes before the
// observations: a byte-order mark, skipped, and a header that ends exactly
// where the first read of a stream does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "walk_count.h"

namespace lagfit {
namespace {

// Sizes start at 1, since a block of no bytes could not advance. Called with the text's size plus
// one, the list runs from one byte a block to a block that holds the whole input with room to
// spare.
std::vector<std::size_t> sizesUpTo(std::size_t largest) {
  std::vector<std::size_t> sizes;
  for (std::size_t size = 1; size <= largest; ++size) sizes.push_back(size);
  return sizes;
}

std::string distinctLabels(std::size_t count) {
  std::string text;
  for (std::size_t label = 0; label < count; ++label) {
    text += "s" + std::to_string(label) + "\n";
    if (label % 7 == 0) text += "s0\n\n";
  }
  return text;
}

struct FaultCase {
  std::string name;
  std::string text;
  std::optional<std::string> column;  // a table's column, or plain lines
  std::size_t maxLabel = DEFAULT_MAX_LABEL;
  std::string message;
};

TEST(InputFaults, EachIsReportedAtItsLineForEveryCut) {
  testsupport::ScratchDirectory scratch;
  // The blank third line counts towards the line number. The limit is on the raw line: "  a      "
  // has 9 bytes and is too long, though its label has one.
  const std::string tooLong = "line 4 is longer than 8 bytes, the most that --max-label lets a label and its line have";
  // Where an input has two faults, the one met first is expected. In 2,"b"ccccccccccc the sixth
  // byte already breaks the quoting, within the 8 allowed, so the length is not reported; the
  // table of 81 labels ends in an unclosed quote that must stay unmentioned.
  const std::vector<FaultCase> cases = {
      {"a long line", "a\nb\n\na b c d e f\na\n", {}, 8, tooLong},
      {"a long last line without a line feed", "a\nb\n\na b c d e f", {}, 8, tooLong},
      {"blanks count in a line", "a\nb\n\n  a      \n", {}, 8, tooLong},
      {"a long record, its quoted line breaks and all", "k,v\n1,a\n2,\"b\nc\"\n3,\"d\nlong\"\n4,e\n", "v", 8,
       "the record on line 5 is longer than 8 bytes, the most that --max-label lets a label and its record have"},
      {"an unclosed quote in a record too long", "k,v\n1,a\n2,\"b\nbbbbbbbbbbbb\n", "v", 8,
       "the record on line 3 is longer than 8 bytes, the most that --max-label lets a label and its record have"},
      {"text after a closing quote on a line too long", "k,v\n1,a\n2,\"b\"ccccccccccc\n", "v", 8,
       "line 3: text after the closing quote of a cell (a quote inside a quoted cell is written twice)"},
      {"text after a closing quote", "k,v\n1,\"a\nb\",a\n2,\"c\" d\n3,a\n", "v", DEFAULT_MAX_LABEL,
       "line 4: text after the closing quote of a cell (a quote inside a quoted cell is written twice)"},
      {"an unclosed quote", "k,v\n1,a\n2,b\n3,\"c\n4,a\n5,b\n", "v", DEFAULT_MAX_LABEL,
       "line 4: a quoted cell opened on this line is not closed before the end of the input"},
      {"too few cells, after a quoted line break", "k,v\n1,\"a\n\nb\"\n2,b\n3\n4,a\n", "v", DEFAULT_MAX_LABEL,
       "line 6 has 1 cell; the columns chosen need 2"},
      {"the 81st label of plain lines",
       distinctLabels(90),
       {},
       DEFAULT_MAX_LABEL,
       "line 105: \"s80\" would be state 81, more than the 80 lagtable can take; the first labels are \"s0\", "
       "\"s1\", \"s2\", \"s3\", \"s4\", \"s5\", \"s6\", \"s7\", \"s8\", \"s9\", ..."},
      {"the 81st label of a table", "v\n" + distinctLabels(81) + "\"x\n", "v", DEFAULT_MAX_LABEL,
       "line 106: \"s80\" would be state 81, more than the 80 lagtable can take; the first labels are \"s0\", "
       "\"s1\", \"s2\", \"s3\", \"s4\", \"s5\", \"s6\", \"s7\", \"s8\", \"s9\", ..."},
      {"a long header", "kkkkkkkkk,v\n1,a\n", "v", 8,
       "the record on line 1 is longer than 8 bytes, the most that --max-label lets a label and its record have"},
      {"an unclosed quote in the header", "k,\"v\n1,a\n", "v", DEFAULT_MAX_LABEL,
       "line 1: a quoted cell opened on this line is not closed before the end of the input"},
  };
  for (const FaultCase& fault : cases) {
    testsupport::writeFile("input.txt", fault.text);
    CountingSettings base;
    base.layout.column = fault.column;
    base.layout.maxLabel = fault.maxLabel;
    // Blocks of every size cut the short inputs at every byte; the long
    // ones are cut at a few sizes.
    const auto blockSizes =
        fault.text.size() < 100 ? sizesUpTo(fault.text.size() + 1) : std::vector<std::size_t>{1, 5, 64, 1000};
    for (const Way& way : everyWay(base, blockSizes, {1, 3}, {3})) {
      // Counting fills the labels, so each way needs an empty set; labels kept from the way before
      // would change which one is the 81st.
      StateLabels labels({});
      const Outcome outcome = countOneWay(way, fault.text, "input.txt", labels);
      // The error stays empty when no InputError is thrown, so an input wrongly accepted fails
      // here too.
      ASSERT_EQ(outcome.error, fault.message) << fault.name << ", " << way.name;
    }
  }
}

// The old fault: with nothing of the first read left after the header, the
// stream was taken to have ended.
TEST(InputFaults, AHeaderThatEndsWithTheFirstReadOfAStreamIsFollowedByItsData) {
  testsupport::ScratchDirectory scratch;
  const std::string text = "k,v\n1,a\n2,b\n3,a\n";
  for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
    CountingSettings settings;
    settings.layout.column = "v";
    settings.threads = threads;
    // Block size times threads stays at 4 bytes, the length of "k,v\n", so the thread counts tried
    // must divide 4.
    settings.blockBytes = 4 / threads;
    StateLabels labels({});
    const Tallies tallies = countStream(text, settings, labels);
    EXPECT_EQ(tallies.observations, 3U) << threads << " threads";
    // States are numbered as they first appear, a as 0 and b as 1, so a, b, a holds one step from
    // 0 to 1 at lag 1.
    EXPECT_EQ(tallies.counts.pair(1, 0, 1), 1U) << threads << " threads";
  }
}

TEST(InputFaults, AByteOrderMarkAtTheStartIsSkippedAndNowhereElse) {
  testsupport::ScratchDirectory scratch;
  const std::string mark = "\xEF\xBB\xBF";
  struct MarkCase {
    std::string text;
    std::optional<std::string> column;
    std::optional<std::string> byColumn;
    std::vector<std::string> labels;
  };
  // Left in place, the mark would make the first a a label of its own, and would hide the column
  // id, which the second case groups by. In the third it follows a line feed, so it belongs to the
  // label.
  const std::vector<MarkCase> cases = {
      {mark + "a\nb\na\n", {}, {}, {"a", "b"}},
      {mark + "id,v\n1,a\n1,b\n2,a\n", "v", "id", {"a", "b"}},
      {"a\n" + mark + "a\n", {}, {}, {"a", mark + "a"}},
  };
  for (const MarkCase& markCase : cases) {
    testsupport::writeFile("input.txt", markCase.text);
    CountingSettings base;
    base.layout.column = markCase.column;
    base.layout.byColumn = markCase.byColumn;
    // Blocks of 1 and 2 bytes split the three-byte mark.
    for (const Way& way : everyWay(base, {1, 2, 64})) {
      StateLabels labels({});
      const Outcome outcome = countOneWay(way, markCase.text, "input.txt", labels);
      // This has to stop the test on an error, because the tallies read below are then empty.
      ASSERT_EQ(outcome.error, "") << way.name;
      EXPECT_EQ(labels.labels(), markCase.labels) << way.name;
      EXPECT_EQ(outcome.tallies->byteOrderMark, markCase.text.starts_with(mark)) << way.name;
    }
  }
}

}  // namespace
}  // namespace lagfit
