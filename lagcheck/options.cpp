// lagcheck's options. Numbers are read with std::from_chars, so a decimal
// point is a point whatever the locale says.
#include "lagcheck/options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "cli/errors.h"
#include "lagcheck/warnings/number_text.h"

namespace lagcheck {
namespace {

// A finite number of 0 or more, or the usage error that names the option.
double nonNegativeNumber(std::string_view option, const std::string& text) {
  double value = 0.0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // std::from_chars stops at the first character it cannot use, so "0.5x" leaves stop at the x and
  // is refused. A value too large for a double comes back as an error, but "inf" and "nan" parse
  // without one, hence the isfinite test.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || !(value >= 0.0)) {
    throw cli::UsageError("option '--" + std::string(option) + "' needs a number of 0 or more, not '" + text + "'");
  }
  return value;
}

// A count of significant digits that a double holds.
int digitCount(const std::string& text) {
  int value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // "6.5" parses as 6 but stops at the point, so it is refused rather than cut to 6. A number too
  // large for an int comes back as an error.
  if (text.empty() || error != std::errc() || stop != end || value < 1 || value > MOST_DIGITS) {
    throw cli::UsageError("option '--digits' needs a whole number from 1 to " + std::to_string(MOST_DIGITS) +
                          ", not '" + text + "'");
  }
  return value;
}

}  // namespace

const cli::ProgramInterface& lagcheckProgram() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. checkOptionsFrom looks options up by these same names, so a name changed here
  // must change there too.
  static const cli::ProgramInterface program{
      "lagcheck",
      "[OPTIONS] [TPM.TXT]",
      "Shows how lagtable will read a transition matrix file (TPM.TXT in the\n"
      "current folder unless another file is named), warns about what looks\n"
      "wrong in it, and tells where the chain settles. The file is only read.\n",
      {
          {"tolerance", '\0', cli::ValueRule::REQUIRED, "X",
           "largest distance of a row sum from 1 (default: N x 0.5 x 10^-d\n"
           "for entries of d decimals, at least " +
               shortestText(DEFAULT_TOLERANCE) + ")"},
          {"epsilon", '\0', cli::ValueRule::REQUIRED, "X",
           "largest distance of p(i,j) from its limit (default " + shortestText(DEFAULT_EPSILON) + ")"},
          {"digits", '\0', cli::ValueRule::REQUIRED, "D",
           "significant digits of pi, 1 to 17 (default " + std::to_string(DEFAULT_DIGITS) + ")"},
          {"quiet", 'q', cli::ValueRule::NONE, {}, "print only lagtable's report and the warnings"},
          {"json", '\0', cli::ValueRule::JOINED_ONLY, "FILE",
           "write all findings as one JSON document to FILE, or to standard\n"
           "output in place of the report"},
      },
      "Exit status: 0 when the file reads cleanly with no warning, 1 with\n"
      "warnings or when lagtable would fail on the file, 2 for a usage error.\n"};
  return program;
}

// An option that is absent leaves its field at the default set in CheckOptions; the first bad
// value throws, so no half-filled settings are returned.
CheckOptions checkOptionsFrom(const cli::ParsedArguments& arguments) {
  CheckOptions options;
  if (const auto file = arguments.singleOperand("file")) {
    // lagtable reads a named file, and so does the check of how it reads it.
    if (*file == cli::STANDARD_INPUT_OPERAND) {
      throw cli::UsageError("standard input cannot be checked: name the file (a file named - as ./-)");
    }
    options.inputPath = *file;
  }
  options.quiet = arguments.given("quiet");
  options.json = arguments.given("json");
  // "--json=-" leaves jsonPath unset while json is true, which runCheck takes as the document
  // replacing the report. "--json=out.json" sets both, so the document goes to the file and the
  // report is still written.
  if (const auto path = arguments.value("json"); path && *path != cli::STANDARD_INPUT_OPERAND) {
    if (path->empty()) throw cli::UsageError("option '--json' needs a file name after '='");
    options.jsonPath = *path;
  }
  // Left unset when the option is absent: findAll then takes the tolerances of the rows from the
  // precision of the reading.
  if (const auto text = arguments.value("tolerance"))
    options.settings.tolerance.given = nonNegativeNumber("tolerance", *text);
  if (const auto text = arguments.value("digits")) options.digits = digitCount(*text);
  if (const auto text = arguments.value("epsilon")) options.settings.epsilon = nonNegativeNumber("epsilon", *text);
  return options;
}

}  // namespace lagcheck
