// The lines of the labels: numbers without a map, names that read back as
// themselves, the refusal of those that do not, and paths written through
// both the padded lines and the plain copies.
#include "lagsim/output/label_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/errors.h"
#include "lagsim/output/line_writer.h"

namespace lagsim {
namespace {

// Room comes from textRoom, not from the length of the expected text, since writeLines may need
// space past the last line. The end pointer it returns is what cuts the string to length; an end
// set too far would leave '#' filler in the result and fail the comparison.
std::string written(const LabelLines& labels, const std::vector<std::uint8_t>& states) {
  std::string text(LineWriter::textRoom(labels, states.size(), 0), '#');
  text.resize(static_cast<std::size_t>(labels.writeLines(states.data(), states.size(), text.data()) - text.data()));
  return text;
}

TEST(LabelLines, NumbersWithoutAMap) {
  const LabelLines labels = LabelLines::numbered(12);
  // The length counts the line feed: "12\n" is 3 bytes.
  EXPECT_EQ(labels.longest(), 3U);
  // States count from 0 and labels from 1, so state 11 is written as 12.
  EXPECT_EQ(written(labels, {0, 11, 9, 0}), "1\n12\n10\n1\n");
}

TEST(LabelLines, NamesShortAndLong) {
  const std::string longName(40, 'x');
  // Blanks, tabs, commas and quotes are accepted inside a name; the refusals tested below concern
  // blanks at its ends.
  const LabelLines shortNames = LabelLines::named({"sun", "a b", "\xC3\xA9t\xC3\xA9", "x,y\t\"z\""}, "map.txt");
  EXPECT_EQ(written(shortNames, {3, 0, 2, 1, 1}), "x,y\t\"z\"\nsun\n\xC3\xA9t\xC3\xA9\na b\na b\n");
  const LabelLines longNames = LabelLines::named({"sun", longName}, "map.txt");
  // 40 letters and the line feed.
  EXPECT_EQ(longNames.longest(), 41U);
  EXPECT_EQ(written(longNames, {1, 0, 1}), longName + "\nsun\n" + longName + "\n");
}

TEST(LabelLines, NamesThePlainInputCannotHold) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"",
       "map.txt: the name of state 2, \"\", is empty, and an empty line ends a sequence, so it cannot be a "
       "label of lagfit's plain input"},
      {"a\nb",
       "map.txt: the name of state 2, \"a\\x0Ab\", holds a line feed, so it cannot be a label of lagfit's "
       "plain input"},
      {" a",
       "map.txt: the name of state 2, \" a\", begins with a blank, which lagfit takes off the line, so it "
       "cannot be a label of lagfit's plain input"},
      {"a\t",
       "map.txt: the name of state 2, \"a\\t\", ends with a blank, which lagfit takes off the line, so it "
       "cannot be a label of lagfit's plain input"},
      {"a\r",
       "map.txt: the name of state 2, \"a\\r\", ends with a blank, which lagfit takes off the line, so it "
       "cannot be a label of lagfit's plain input"},
  };
  for (const auto& [name, message] : cases) {
    try {
      // The name under test comes second, which is why each message speaks of state 2.
      LabelLines::named({"fine", name}, "map.txt");
      ADD_FAILURE() << "accepted " << name;
    } catch (const cli::RunFailure& failure) {
      EXPECT_EQ(failure.what(), message);
    }
  }
}

TEST(LineWriter, HandsOnItsTextAsItFills) {
  const LabelLines labels = LabelLines::numbered(10);
  std::string received;
  const TextSink sink = [&](std::string_view text) { received += text; };
  // The whole output is 24 bytes and the longest line, "10\n", takes 3, so the 7 bytes beyond the
  // slack hold two such lines but not three. The writer keeps a pointer to the sink, which must
  // outlive it.
  LineWriter writer(labels, LINE_SLACK + 7, &sink);
  const std::vector<std::uint8_t> states{0, 9, 1, 2, 3, 4, 5, 6, 9, 9};
  writer.lines(states.data(), 5);
  writer.blankLine();
  writer.lines(states.data() + 5, 5);
  writer.flush();
  // The sink joins its pieces, so this checks their order and completeness, not where the text was
  // split.
  EXPECT_EQ(received, "1\n10\n2\n3\n4\n\n5\n6\n7\n10\n10\n");
}

}  // namespace
}  // namespace lagsim
