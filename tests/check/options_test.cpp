// lagcheck's command line: what each list of arguments asks for, and the
// mistakes that are usage errors.
#include "check/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using lagcheck::CommandAction;
using lagcheck::parseCommandLine;

// Two tables drive parseCommandLine: argument lists it accepts and lists it turns down. An
// accepted row fixes the action and all four option values, so a row that gives no option also
// pins the defaults, TPM.TXT, not quiet, 1e-6 and 1e-4. A refused row fixes the USAGE_ERROR action
// and the whole message. Mistakes come back in the returned value, not as exceptions, so the loops
// go on to the next row after a failed one.
struct AcceptedCase {
  std::vector<std::string_view> arguments;
  CommandAction action;
  std::string inputPath;
  bool quiet;
  double tolerance;
  double epsilon;
};

TEST(CommandLine, AcceptedArguments) {
  // A repeated option keeps its last value, 0.5 after 1. Help and version end the reading where
  // they stand: --bogus after --help is no error, a.txt before -h is kept, and the two names after
  // --version are not counted as files.
  const AcceptedCase cases[] = {
      {{}, CommandAction::RUN, "TPM.TXT", false, 1e-6, 1e-4},
      {{"other.txt"}, CommandAction::RUN, "other.txt", false, 1e-6, 1e-4},
      {{"-q", "m.txt", "--tolerance", "0.001"}, CommandAction::RUN, "m.txt", true, 1e-3, 1e-4},
      {{"--quiet", "--epsilon=5e-5", "--tolerance=0"}, CommandAction::RUN, "TPM.TXT", true, 0, 5e-5},
      {{"--epsilon", "1", "--epsilon", "0.5"}, CommandAction::RUN, "TPM.TXT", false, 1e-6, 0.5},
      {{"--", "-q"}, CommandAction::RUN, "-q", false, 1e-6, 1e-4},
      {{"-"}, CommandAction::RUN, "-", false, 1e-6, 1e-4},
      {{"--help", "--bogus"}, CommandAction::SHOW_HELP, "TPM.TXT", false, 1e-6, 1e-4},
      {{"a.txt", "-h"}, CommandAction::SHOW_HELP, "a.txt", false, 1e-6, 1e-4},
      {{"--version", "a", "b"}, CommandAction::SHOW_VERSION, "TPM.TXT", false, 1e-6, 1e-4},
  };
  for (const auto& c : cases) {
    const auto parsed = parseCommandLine(c.arguments);
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.action, c.action) << label << ": " << parsed.error;
    EXPECT_EQ(parsed.options.inputPath, c.inputPath) << label;
    EXPECT_EQ(parsed.options.quiet, c.quiet) << label;
    EXPECT_EQ(parsed.options.settings.tolerance, c.tolerance) << label;
    EXPECT_EQ(parsed.options.settings.epsilon, c.epsilon) << label;
  }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrong) {
  // A joined empty value counts as given, so --epsilon= fails as a number while a bare --epsilon
  // lacks its value. 1e999 is past the largest double and is refused, not taken as infinity.
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--tolerances=1"}, "unknown option '--tolerances=1'"},
      {{"a.txt", "b.txt"}, "more than one file given: 'b.txt'"},
      {{"--epsilon"}, "option '--epsilon' needs a value"},
      {{"--tolerance", "-1"}, "option '--tolerance' needs a number of 0 or more, not '-1'"},
      {{"--tolerance=0,001"}, "option '--tolerance' needs a number of 0 or more, not '0,001'"},
      {{"--epsilon="}, "option '--epsilon' needs a number of 0 or more, not ''"},
      {{"--epsilon", "inf"}, "option '--epsilon' needs a number of 0 or more, not 'inf'"},
      {{"--epsilon", "nan"}, "option '--epsilon' needs a number of 0 or more, not 'nan'"},
      {{"--epsilon", "1e999"}, "option '--epsilon' needs a number of 0 or more, not '1e999'"},
  };
  for (const auto& [arguments, error] : cases) {
    const auto parsed = parseCommandLine(arguments);
    EXPECT_EQ(parsed.action, CommandAction::USAGE_ERROR) << ::testing::PrintToString(arguments);
    EXPECT_EQ(parsed.error, error);
  }
}

}  // namespace
