// The companions' option parser: the forms of options and operands, the
// help and version requests, and each kind of usage error with its message.
#include "cli/option_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/errors.h"

namespace {

using cli::ValueRule;

// Runs one small table of options through cli::parseArguments and checks the request, the options
// with their values, and the operands in order. The table has a sample of each kind the parser
// treats differently: a value that is required, one that is only ever joined, a plain flag, and an
// option that may be repeated. Help and version are not in it, yet the parser answers both.
// Mistakes in the arguments come as cli::UsageError while parsing; too many operands come to light
// only when singleOperand is asked.
const std::vector<cli::OptionDefinition> OPTIONS = {
    {"output", 'o', ValueRule::REQUIRED, "FILE"},
    {"shift", '\0', ValueRule::REQUIRED, "N"},
    {"json", '\0', ValueRule::JOINED_ONLY, "FILE"},
    {"quiet", 'q'},
    {"counts", '\0', ValueRule::REQUIRED, "FILE", {}, true},
};

cli::ParsedArguments parse(const std::vector<std::string_view>& arguments) {
  return cli::parseArguments(OPTIONS, arguments);
}

TEST(OptionParser, ReadsEveryFormOfOptionAndOperand) {
  const auto parsed = parse({"in.txt", "-q", "--shift", "-1", "-oout.svg", "--json", "-", "--", "--quiet"});
  EXPECT_EQ(parsed.request, cli::Request::RUN);
  EXPECT_TRUE(parsed.given("quiet"));
  EXPECT_EQ(parsed.value("quiet"), std::nullopt);
  EXPECT_EQ(parsed.value("shift"), "-1");  // a negative number is a value: no option is named -1
  EXPECT_EQ(parsed.value("output"), "out.svg");
  EXPECT_TRUE(parsed.given("json"));
  EXPECT_EQ(parsed.value("json"), std::nullopt);  // its value only ever joined
  EXPECT_EQ(parsed.operands(), (std::vector<std::string>{"in.txt", "-", "--quiet"}));

  // A joined value is taken whatever it looks like, even as the name of an option. The empty value
  // of --json= is a value, unlike the nullopt of a bare --json.
  const auto joined = parse({"--output=--odd", "--json=", "--shift=-q"});
  EXPECT_EQ(joined.value("output"), "--odd");
  EXPECT_EQ(joined.value("json"), "");
  EXPECT_EQ(joined.value("shift"), "-q");
  EXPECT_FALSE(joined.given("quiet"));
  EXPECT_TRUE(joined.operands().empty());
  EXPECT_EQ(parse({"-o", "x"}).value("output"), "x");
  EXPECT_EQ(parse({"--output", "-"}).value("output"), "-");
}

TEST(OptionParser, ARepeatableOptionKeepsEveryValueInOrder) {
  const auto parsed = parse({"--counts", "b", "x", "--counts=a", "--counts", "b"});
  EXPECT_EQ(parsed.values("counts"), (std::vector<std::string>{"b", "a", "b"}));
  EXPECT_EQ(parsed.value("counts"), "b");
  EXPECT_TRUE(parse({}).values("counts").empty());
}

TEST(OptionParser, TheFirstHelpOrVersionEndsTheParsing) {
  // What follows the request is not looked at, so --bogus passes here; before the request, as in
  // the last check, it is still an error.
  EXPECT_EQ(parse({"-q", "--help", "--bogus"}).request, cli::Request::SHOW_HELP);
  EXPECT_EQ(parse({"-h"}).request, cli::Request::SHOW_HELP);
  EXPECT_EQ(parse({"--version", "--help"}).request, cli::Request::SHOW_VERSION);
  EXPECT_EQ(parse({"--", "--help"}).request, cli::Request::RUN);
  EXPECT_THROW(parse({"--bogus", "--help"}), cli::UsageError);
}

TEST(OptionParser, UsageErrorsSayWhatIsWrong) {
  // The message names the option in the form it was given, and without a joined value. Both forms
  // count as one option, so -q and then --quiet is given twice. A separate value may not look like
  // an option, known or not: --shift --bogus lacks a value. In -qq the second q is read as a value
  // joined to -q.
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-"}, ""},  // an operand, no error
      {{"--quiet=yes"}, "option '--quiet' takes no value"},
      {{"-qq"}, "option '-q' takes no value"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{"--shift"}, "option '--shift' needs a value"},
      {{"--shift", "--"}, "option '--shift' needs a value"},
      {{"--shift", "--quiet"}, "option '--shift' needs a value"},
      {{"--shift", "--bogus"}, "option '--shift' needs a value"},
      {{"--shift", "-o", "x"}, "option '--shift' needs a value"},
      {{"-o", "-q"}, "option '-o' needs a value"},
      {{"-q", "--quiet"}, "option '--quiet' is given twice"},
      {{"-o", "a", "--output=b"}, "option '--output' is given twice"},
      {{"--json", "--json=x"}, "option '--json' is given twice"},
  };
  for (const auto& [arguments, error] : cases) {
    const std::string label = ::testing::PrintToString(arguments);
    try {
      parse(arguments);
      // Reached only when nothing was thrown, so it fails for each row but the one whose message
      // is empty.
      EXPECT_EQ(error, "") << label << " was accepted";
    } catch (const cli::UsageError& usageError) {
      EXPECT_EQ(usageError.what(), error) << label;
    }
  }
}

TEST(OptionParser, ASingleOperandOrNone) {
  EXPECT_EQ(parse({}).singleOperand("table"), std::nullopt);
  EXPECT_EQ(parse({"a"}).singleOperand("table"), "a");
  try {
    // parse takes any number of operands; it is singleOperand that throws, and it names the first
    // one too many, not the last.
    parse({"a", "-q", "b", "c"}).singleOperand("table");
    FAIL() << "three operands were accepted";
  } catch (const cli::UsageError& error) {
    EXPECT_STREQ(error.what(), "more than one table given: 'b'");
  }
}

TEST(OptionParser, ArgumentsOfMainLeaveOutTheProgramsName) {
  char program[] = "lagx";
  char first[] = "--quiet";
  char* argv[] = {program, first, nullptr};
  EXPECT_EQ(cli::argumentsOf(2, argv), (std::vector<std::string_view>{"--quiet"}));
  // A count of 0 leaves no program name to skip, so the result must be empty and not start past
  // the end.
  EXPECT_TRUE(cli::argumentsOf(0, argv).empty());
}

}  // namespace
