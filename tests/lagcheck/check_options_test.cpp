// lagcheck's command line: what each list of arguments asks for, and the
// mistakes that are usage errors.
#include "lagcheck/check_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/errors.h"
#include "cli/program_testing.h"

namespace {

using lagcheck::checkOptionsFrom;
using lagcheck::lagcheckProgram;

// Runs both stages of reading a command line: cli::parseArguments sorts the arguments by the
// program's option table, and checkOptionsFrom turns the result into settings. A UsageError from
// either stage reaches the caller, which the test of usage errors relies on. The arguments start
// after the program's name, so an empty list asks for the defaults.
lagcheck::CheckOptions parse(const std::vector<std::string_view>& arguments) {
  return checkOptionsFrom(cli::parseArguments(lagcheckProgram().options, arguments));
}

struct AcceptedCase {
  std::vector<std::string_view> arguments;
  std::string inputPath;
  bool quiet;
  std::optional<double> tolerance;  // nothing: each row's, from its decimals
  double epsilon;
  // Last and with a default, so that a row of the table can leave it out.
  int digits = lagcheck::DEFAULT_DIGITS;
};

TEST(CommandLine, AcceptedArguments) {
  // The first row pins the defaults. After "--" an argument is a file even if it looks like an
  // option, so "-q" becomes the path and quiet stays false. "./-" is kept as typed, while a bare
  // "-" is a usage error.
  const AcceptedCase cases[] = {
      {{}, "TPM.TXT", false, std::nullopt, 1e-4},
      {{"other.txt"}, "other.txt", false, std::nullopt, 1e-4},
      {{"-q", "m.txt", "--tolerance", "0.001"}, "m.txt", true, 1e-3, 1e-4},
      {{"--quiet", "--epsilon=5e-5", "--tolerance=0"}, "TPM.TXT", true, 0, 5e-5},
      {{"--", "-q"}, "-q", false, std::nullopt, 1e-4},
      {{"./-"}, "./-", false, std::nullopt, 1e-4},
      {{"--digits", "17"}, "TPM.TXT", false, std::nullopt, 1e-4, 17},
      {{"--digits=1"}, "TPM.TXT", false, std::nullopt, 1e-4, 1},
  };
  for (const auto& c : cases) {
    const auto options = parse(c.arguments);
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.inputPath, c.inputPath) << label;
    EXPECT_EQ(options.quiet, c.quiet) << label;
    // Compares optionals, so a tolerance of 0 that was given differs from none given:
    // --tolerance=0 must hold 0, not be empty.
    EXPECT_EQ(options.settings.tolerance.given, c.tolerance) << label;
    EXPECT_EQ(options.settings.epsilon, c.epsilon) << label;
    EXPECT_EQ(options.digits, c.digits) << label;
  }
}

// The file of --json is joined to it: a file after it is the file to check.
TEST(CommandLine, JsonGoesToTheFileJoinedToIt) {
  // Two fields tell three cases apart: no JSON, JSON without a file (json true, jsonPath empty),
  // and JSON to a named file.
  struct JsonCase {
    std::vector<std::string_view> arguments;
    bool json;
    std::optional<std::string> jsonPath;
    std::string inputPath;
  };
  const JsonCase cases[] = {
      {{}, false, std::nullopt, "TPM.TXT"},
      {{"--json"}, true, std::nullopt, "TPM.TXT"},
      {{"--json=-"}, true, std::nullopt, "TPM.TXT"},
      {{"--json=out.json", "m.txt"}, true, "out.json", "m.txt"},
      {{"--json", "out.json"}, true, std::nullopt, "out.json"},
  };
  for (const auto& c : cases) {
    const auto options = parse(c.arguments);
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.json, c.json) << label;
    EXPECT_EQ(options.jsonPath, c.jsonPath) << label;
    EXPECT_EQ(options.inputPath, c.inputPath) << label;
  }
}

TEST(CommandLine, CommittorTakesTwoListsOfStates) {
  // The colon parts the two sets and a range includes both its ends, so 3-4 gives 3 and 4. Only
  // the arguments are known here, so state 6 is accepted without a matrix to hold it against.
  const auto options = parse({"--committor", "1,3-4:6"});
  ASSERT_TRUE(options.committor.has_value());
  // The parentheses around the vector keep the preprocessor from splitting the macro's arguments
  // at the commas within the braces.
  EXPECT_EQ(options.committor->from, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(options.committor->to, (std::vector<int>{6}));
  EXPECT_FALSE(parse({}).committor.has_value());
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  // Some rows show which check comes first. "-1" after --tolerance is taken as its value, so the
  // complaint is about the number and not an unknown option. "1:" has its colon and fails only on
  // the empty second list. In "1-3:3" the range must be expanded before state 3 is found in both
  // sets.
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--tolerances=1"}, "unknown option '--tolerances'"},
      {{"a.txt", "b.txt"}, "more than one file given: 'b.txt'"},
      {{"-"}, "standard input cannot be checked: name the file (a file named - as ./-)"},
      {{"--epsilon"}, "option '--epsilon' needs a value"},
      {{"--epsilon", "1", "--epsilon", "0.5"}, "option '--epsilon' is given twice"},
      {{"--tolerance", "-1"}, "option '--tolerance' needs a number of 0 or more, not '-1'"},
      {{"--tolerance=0,001"}, "option '--tolerance' needs a number of 0 or more, not '0,001'"},
      {{"--epsilon="}, "option '--epsilon' needs a number of 0 or more, not ''"},
      {{"--epsilon", "inf"}, "option '--epsilon' needs a number of 0 or more, not 'inf'"},
      {{"--epsilon", "nan"}, "option '--epsilon' needs a number of 0 or more, not 'nan'"},
      {{"--epsilon", "1e999"}, "option '--epsilon' needs a number of 0 or more, not '1e999'"},
      {{"--json="}, "option '--json' needs a file name after '='"},
      {{"--json", "--json=a"}, "option '--json' is given twice"},
      {{"--digits", "0"}, "option '--digits' needs a whole number from 1 to 17, not '0'"},
      {{"--digits", "18"}, "option '--digits' needs a whole number from 1 to 17, not '18'"},
      {{"--digits=6.5"}, "option '--digits' needs a whole number from 1 to 17, not '6.5'"},
      {{"--committor", "1,2"}, "option '--committor' needs two lists of states as A:B, such as 1:3-5, not '1,2'"},
      {{"--committor", "1:"}, "option '--committor' needs states such as 1,3-5, not ''"},
      {{"--committor", "1-3:3"}, "option '--committor': state 3 is in both A and B"},
      {{"--labels="}, "option '--labels' needs a file name"},
      {{"--first-passage", "-", "--json"},
       "--first-passage - and --json both write to standard output: give one of them a file"},
  };
  for (const auto& [arguments, error] : cases) {
    try {
      parse(arguments);
      // Reached only if parse returned. It records the failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << ::testing::PrintToString(arguments) << " was accepted";
    } catch (const cli::UsageError& usageError) {
      // The expected text is a std::string, so whole messages are compared by content.
      EXPECT_EQ(usageError.what(), error);
    }
  }
}

TEST(CommandLine, HelpListsTheOptionsWithTheirDefaults) {
  const std::string help = cli::helpText(lagcheckProgram());
  EXPECT_TRUE(help.starts_with("Usage: lagcheck [OPTIONS] [TPM.TXT]\n")) << help;
  // The two literals join into one text, which also pins the line break and the indent of 24
  // columns under the description.
  EXPECT_NE(help.find("  --tolerance X         largest distance of a row sum from 1 (default:\n"
                      "                        N x 0.5 x 10^-d for d decimals, at least 1e-06)\n"),
            std::string::npos)
      << help;
  EXPECT_NE(help.find("  --digits D            significant digits of pi, 1 to 17 (default 6)\n"), std::string::npos)
      << help;
  EXPECT_NE(help.find("  -q, --quiet           print only lagtable's report and the warnings\n"), std::string::npos)
      << help;
  // Every line fits 80 columns.
  for (std::size_t start = 0; start < help.size();) {
    const std::size_t end = help.find('\n', start);
    // The newline at end is not counted: a line of 80 characters passes and one of 81 fails.
    EXPECT_LE(end - start, 80U) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLine, FilesOfTheLabelsAndTheFirstPassageTable) {
  // Unlike --json, --labels takes the argument after it as its value; --first-passage is tried in
  // the joined form.
  const auto options = parse({"--labels", "states.txt", "--first-passage=f.txt"});
  EXPECT_EQ(options.labelsPath, "states.txt");
  EXPECT_EQ(options.firstPassagePath, "f.txt");
  EXPECT_FALSE(parse({}).labelsPath.has_value());
}

}  // namespace
