// The state map: names that stand as they are and names that are quoted,
// each read back as the same bytes; and the located errors of a map that
// does not fit its table.
#include "cli/state_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli/errors.h"

namespace {

// Tests the map in both directions: stateMapLine writes a name as a line and readStateMap must
// return the same bytes, quoted or not. The other tests give readStateMap whole texts and check
// the order of the names or the exact RunFailure message.
TEST(StateMap, EveryNameReadsBackAsTheSameBytes) {
  // Some literals are split or escaped because a \x escape takes in every hex digit after it:
  // "\x9B" followed directly by "2J" would swallow the 2, and the d after \xBC is written \x64.
  // The name with a zero byte needs its length, 3, or it would end at once.
  const std::pair<std::string, std::string> cases[] = {
      {"sun", "state 1 = sun"},
      {"Z\xC3\xBCrich s\xC3\xBC\x64", "state 1 = Z\xC3\xBCrich s\xC3\xBC\x64"},
      {"a \"b\" \\c", "state 1 = a \"b\" \\c"},
      {"\"quoted\"", R"(state 1 = "\"quoted\"")"},
      {" blank", R"(state 1 = " blank")"},
      {"tab\there", R"(state 1 = "tab\there")"},
      {"line\nbreak\r", R"(state 1 = "line\x0Abreak\r")"},
      {std::string("\0\x80\xFF", 3), R"(state 1 = "\x00\x80\xFF")"},
      {"\xED\xA0\x80", R"(state 1 = "\xED\xA0\x80")"},  // a surrogate is not UTF-8
      {"\xC2\x9B"
       "2J",
       R"(state 1 = "\xC2\x9B2J")"},  // a C1 control
      {"a\xE2\x80\xAE"
       "b",
       R"(state 1 = "a\xE2\x80\xAEb")"},                // turns the text right to left
      {"\xEF\xBF\xBE", R"(state 1 = "\xEF\xBF\xBE")"},  // a noncharacter
  };
  for (const auto& [name, line] : cases) {
    EXPECT_EQ(cli::stateMapLine(1, name), line);
    EXPECT_EQ(cli::readStateMap(line + "\n", "m", 1), std::vector<std::string>{name}) << line;
  }
}

TEST(StateMap, LinesInAnyOrderWithCrLfAndBlankLines) {
  // The names come back by state number, not by line. Blanks before the CR LF are dropped from an
  // unquoted name, and the last line needs no line break.
  EXPECT_EQ(cli::readStateMap("state 2 = rain\r\n\nstate 1 = sun  \r\nstate 3 = \"fog\"", "m", 3),
            (std::vector<std::string>{"sun", "rain", "fog"}));
}

TEST(StateMap, AMapThatDoesNotFitItsTableIsALocatedError) {
  // Each text is read for a table of 2 states. Blank lines count in the line numbers, so the
  // repeated name is reported at m:3; a state without a line has no place to point to, so that
  // message gives only the map's name.
  const std::pair<std::string, std::string> cases[] = {
      {"state 1 = a\n", "m: the map has no line for state 2 of the table's 2"},
      {"state 1 = a\nstate 3 = c\nstate 2 = b\n", "m:2: state 3 is not one of the table's states 1 to 2"},
      {"state 0 = a\n", "m:1: state 0 is not one of the table's states 1 to 2"},
      {"state 1 = a\nstate 1 = b\n", "m:2: state 1 is named twice, first at line 1"},
      {"state 1 = a\n\nstate 2 = a\n", "m:3: the name \"a\" is given to states 1 and 2"},
      {"1 = a\n", "m:1: not a line of a state map (\"state 3 = sun\"): \"1 = a\""},
      {"state x = a\n", "m:1: not a line of a state map (\"state 3 = sun\"): \"state x = a\""},
      {"state 1 =\n", "m:1: not a line of a state map (\"state 3 = sun\"): \"state 1 =\""},
      {"state 1 = \"a\\q\"\n", "m:1: the quoted name of state 1 is not whole: \"\\\"a\\\\q\\\"\""},
      {"state 1 = \"a\n", "m:1: the quoted name of state 1 is not whole: \"\\\"a\""},
      {"state 1 = \"\\x4\"\n", "m:1: the quoted name of state 1 is not whole: \"\\\"\\\\x4\\\"\""},
      {"state 1 = \"\"\n", "m:1: state 1 has no name"},
  };
  for (const auto& [text, message] : cases) {
    try {
      cli::readStateMap(text, "m", 2);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const cli::RunFailure& failure) {
      EXPECT_EQ(failure.what(), message);
    }
  }
}

}  // namespace
