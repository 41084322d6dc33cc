// Option parsing. Numbers are read with std::from_chars, so a decimal point
// is a point whatever the locale says.
#include "check/options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "check/warnings/number_text.h"

namespace lagcheck {
namespace {

// The whole text must be one finite number of 0 or more. from_chars stops at the first character
// it can't use, so the stop position is compared with the end: "1e-4x" is refused although 1e-4
// was read. It takes no leading plus sign, so "+1" is refused too.
std::optional<double> nonNegativeNumber(std::string_view text) {
  double value = 0.0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars accepts "inf" and "nan", so the finite test has to follow it. A number too large
  // for a double, such as 1e999, comes back as an error instead.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || !(value >= 0.0)) {
    return std::nullopt;
  }
  return value;
}

// Starts from a fresh result, so options gathered before the error are dropped. The text carries
// no program name and no line end, since main adds both.
CommandLine usageError(std::string error) {
  CommandLine result;
  result.action = CommandAction::USAGE_ERROR;
  result.error = std::move(error);
  return result;
}

}  // namespace

// Arguments are taken from left to right, and the first one that is wrong or asks for help or the
// version settles the result; later ones are not looked at. An option given twice keeps its last
// value.
CommandLine parseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine result;
  bool fileGiven = false;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string_view argument = arguments[at];
    // A lone "-" and an empty argument are shorter than two characters and so count as file names.
    // After "--" everything does, even "-q".
    if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
      if (fileGiven) return usageError("more than one file given: '" + std::string(argument) + "'");
      result.options.inputPath = argument;
      fileGiven = true;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      result.action = CommandAction::SHOW_HELP;
      return result;
    } else if (argument == "--version") {
      result.action = CommandAction::SHOW_VERSION;
      return result;
    } else if (argument == "-q" || argument == "--quiet") {
      result.options.quiet = true;
    } else if (argument.starts_with("--tolerance") || argument.starts_with("--epsilon")) {
      // The prefix test also lets through words such as "--tolerances", so the name up to the
      // equals sign is compared in full. Without an equals sign, substr takes the whole argument.
      const std::size_t equals = argument.find('=');
      const std::string_view name = argument.substr(0, equals);
      if (name != "--tolerance" && name != "--epsilon") {
        return usageError("unknown option '" + std::string(argument) + "'");
      }
      std::string_view value;
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (at + 1 < arguments.size()) {
        // The next argument is consumed whatever it looks like: in "--epsilon -q" the value is
        // "-q", which is then refused as a number.
        value = arguments[++at];
      } else {
        return usageError("option '" + std::string(name) + "' needs a value");
      }
      const std::optional<double> number = nonNegativeNumber(value);
      if (!number) {
        return usageError("option '" + std::string(name) + "' needs a number of 0 or more, not '" + std::string(value) +
                          "'");
      }
      (name == "--tolerance" ? result.options.settings.tolerance : result.options.settings.epsilon) = *number;
    } else {
      return usageError("unknown option '" + std::string(argument) + "'");
    }
  }
  return result;
}

std::string usageLine() { return "usage: lagcheck [OPTIONS] [TPM.TXT]\n"; }

// The defaults are printed from the constants themselves, so the help follows when they change.
std::string helpText() {
  return usageLine() +
         "Shows how lagtable will read a transition matrix file (TPM.TXT in the\n"
         "current folder unless another file is named), warns about what looks\n"
         "wrong in it, and tells where the chain settles. The file is only read.\n"
         "\n"
         "Options:\n"
         "  --tolerance X  largest distance of a row sum from 1 (default " +
         shortestText(DEFAULT_TOLERANCE) +
         ")\n"
         "  --epsilon X    largest distance of p(i,j) from its limit (default " +
         shortestText(DEFAULT_EPSILON) +
         ")\n"
         "  -q, --quiet    print only the warnings\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Exit status: 0 when the file reads cleanly with no warning, 1 with\n"
         "warnings or when lagtable would fail on the file, 2 for a usage error.\n";
}

}  // namespace lagcheck
