// lagcheck's options. Numbers are read as every companion reads them
// (cli/option_numbers.h).
#include "lagcheck/check_options.h"

#include <algorithm>
#include <optional>
#include <string>

#include "cli/errors.h"
#include "cli/option_numbers.h"
#include "cli/state_list.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {
namespace {

// A finite number of 0 or more.
double nonNegativeNumber(std::string_view option, const std::string& text) {
  // The test is false for NaN too, so NaN does not count as 0 or more.
  return cli::numberOption(option, text, "a number of 0 or more", [](double value) { return value >= 0.0; });
}

// A count of significant digits that a double holds.
int digitCount(const std::string& text) {
  return static_cast<int>(cli::wholeNumberOption("digits", text, 1, MOST_DIGITS));
}

// "A:B", two disjoint lists of states, numbered from 1 as given.
CommittorStates committorStates(const std::string& text) {
  // The first colon splits the text, so 1:3-5 gives A as 1 and B as 3-5. A second colon would stay
  // in B's part and be left to parseStateList.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) {
    throw cli::UsageError("option '--committor' needs two lists of states as A:B, such as 1:3-5, not '" + text + "'");
  }
  // Braces evaluate their items from left to right, so when both lists are malformed the complaint
  // is about A.
  CommittorStates states{cli::parseStateList("committor", std::string_view(text).substr(0, colon)),
                         cli::parseStateList("committor", std::string_view(text).substr(colon + 1))};
  // The binary search needs states.to in ascending order and so relies on the order in which
  // parseStateList returns it. For 1-3:3-5 the search finds state 3 in both lists and throws.
  for (int state : states.from) {
    if (std::binary_search(states.to.begin(), states.to.end(), state)) {
      throw cli::UsageError("option '--committor': state " + std::to_string(state) + " is in both A and B");
    }
  }
  return states;
}

}  // namespace

const cli::ProgramInterface& lagcheckProgram() {
  // Built once, on the first call, so the returned reference stays valid for later callers. The
  // defaults for tolerance, epsilon and digits are put into the help from their constants, so
  // changing a constant changes the help with it; the range 1 to 17 is plain text and must be kept
  // in step with MOST_DIGITS by hand.
  static const cli::ProgramInterface program{
      "lagcheck",
      "[OPTIONS] [TPM.TXT]",
      "Shows how lagtable will read a transition matrix file (TPM.TXT in the\n"
      "current folder unless another file is named), warns about what looks\n"
      "wrong in it, and tells where the chain settles. The file is only read.\n",
      {
          {"tolerance", '\0', cli::ValueRule::REQUIRED, "X",
           "largest distance of a row sum from 1 (default:\n"
           "N x 0.5 x 10^-d for d decimals, at least " +
               shortestText(DEFAULT_TOLERANCE) + ")"},
          {"epsilon", '\0', cli::ValueRule::REQUIRED, "X",
           "largest distance of p(i,j) from its limit\n(default " + shortestText(DEFAULT_EPSILON) + ")"},
          {"digits", '\0', cli::ValueRule::REQUIRED, "D",
           "significant digits of pi, 1 to 17 (default " + std::to_string(DEFAULT_DIGITS) + ")"},
          {"labels", '\0', cli::ValueRule::REQUIRED, "FILE", "the names of the states, from lagfit's state map"},
          {"committor", '\0', cli::ValueRule::REQUIRED, "A:B",
           "from each state, the chance of reaching the states B\n"
           "before the states A (lists such as 1,3-5)"},
          {"first-passage", '\0', cli::ValueRule::REQUIRED, "FILE",
           "write the first-passage probabilities f_k(i,j) to\n"
           "FILE, in the layout of lagtable's table (- for\n"
           "standard output, in place of the report)"},
          {"quiet", 'q', cli::ValueRule::NONE, {}, "print only lagtable's report and the warnings"},
          {"json", '\0', cli::ValueRule::JOINED_ONLY, "FILE",
           "write all findings as one JSON document to FILE,\n"
           "or to standard output in place of the report"},
      },
      "Exit status: 0 when the file reads cleanly with no warning, 1 with\n"
      "warnings or when lagtable would fail on the file, 2 for a usage error.\n"};
  return program;
}

// Options are checked one after another and the first bad one throws, so a command line with
// several mistakes reports just one. Checks that involve two options come last, once both have
// been stored.
CheckOptions checkOptionsFrom(const cli::ParsedArguments& arguments) {
  CheckOptions options;
  if (const auto file = arguments.singleOperand("file")) {
    // lagtable reads a named file, and so does the check of how it reads it.
    if (*file == cli::STANDARD_INPUT_OPERAND) {
      // Only the operand that is exactly the standard input mark is refused, which is why ./- gets
      // through as a file name.
      throw cli::UsageError("standard input cannot be checked: name the file (a file named - as ./-)");
    }
    options.inputPath = *file;
  }
  options.quiet = arguments.given("quiet");
  options.json = arguments.given("json");
  // jsonPath is set only for a real file. A bare --json and --json=- both leave it empty while
  // json is true, and that pair of values stands for standard output.
  if (const auto path = arguments.value("json"); path && *path != cli::STANDARD_INPUT_OPERAND) {
    // Reached by --json= with nothing after the sign, which is a value that is present but empty,
    // unlike a bare --json.
    if (path->empty()) throw cli::UsageError("option '--json' needs a file name after '='");
    options.jsonPath = *path;
  }
  if (const auto text = arguments.value("tolerance"))
    options.settings.tolerance.given = nonNegativeNumber("tolerance", *text);
  if (const auto text = arguments.value("digits")) options.digits = digitCount(*text);
  if (const auto text = arguments.value("epsilon")) options.settings.epsilon = nonNegativeNumber("epsilon", *text);
  if (const auto text = arguments.value("committor")) options.committor = committorStates(*text);
  options.labelsPath = arguments.value("labels");
  // An option left out gives an empty optional and is fine; only a name given as empty text is an
  // error.
  if (options.labelsPath && options.labelsPath->empty()) throw cli::UsageError("option '--labels' needs a file name");
  options.firstPassagePath = arguments.value("first-passage");
  if (options.firstPassagePath && options.firstPassagePath->empty()) {
    throw cli::UsageError("option '--first-passage' needs a file name");
  }
  // An optional without a value never equals the mark, so this holds only when --first-passage was
  // given as -. With --json=out.json the two outputs are apart and pass; with --json or --json=-
  // they would mix in one stream.
  if (options.firstPassagePath == cli::STANDARD_INPUT_OPERAND && options.json && !options.jsonPath) {
    throw cli::UsageError("--first-passage - and --json both write to standard output: give one of them a file");
  }
  return options;
}

}  // namespace lagcheck
