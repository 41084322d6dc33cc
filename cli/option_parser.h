// The one option parser of the companions. A program lists its options as
// OptionDefinition values; parseArguments reads the arguments after the program's
// name against them and either returns what was given or throws UsageError
// (errors.h) with the message the user sees.
//
// The rules, the same for every companion:
//   --name               an option without a value (ValueRule::NONE)
//   --name VALUE         a value in the next argument (ValueRule::REQUIRED)
//   --name=VALUE         a value joined to the name, for either rule that
//                        takes one; the joined value may be empty or begin
//                        with a dash
//   -o VALUE, -oVALUE    the short name of an option, with or without a
//                        value in the same argument; short options are not
//                        bundled ("-qv" is "-q" given a value "v", which is a
//                        usage error for an option without one)
//   --name[=VALUE]       ValueRule::JOINED_ONLY: the value is taken only when
//                        joined with "=", so "--json out.json" is the option
//                        without a value followed by the operand out.json
//   -                    an operand that stands for standard input
//                        (STANDARD_INPUT_OPERAND)
//   --                   ends the options: every later argument is an
//                        operand, even one that begins with a dash
//   anything else        an operand, in any place among the options
//
// Mistakes, each a UsageError:
//   an unknown option          "unknown option '--bogus'"
//   a value where none is      "option '--csv' takes no value"
//   a missing value            "option '--heatmap' needs a value": there is
//                              no next argument, or the next argument is "--",
//                              begins with "--", or is a short option the
//                              program knows ("-o"). So "--heatmap -o x" says
//                              the lag is missing, while "--shift -1" still
//                              gives the value -1 (no option is named "-1").
//                              A value that must look like an option is
//                              given joined: "--output=--odd", "-o--odd".
//   a repeated option          "option '--lags' is given twice"; -o and
//                              --output are one option. An option defined
//                              as repeatable may be given any number of
//                              times, its values kept in order.
//
// "--help" (and "-h") and "--version" belong to every program and need no
// definition; the first of them, read from the left, ends the parsing with its
// request, so mistakes after it are not reported.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The operand that stands for standard input (or, where a program writes to
// a named file, for standard output).
inline constexpr std::string_view STANDARD_INPUT_OPERAND = "-";

enum class ValueRule {
  NONE,         // --name
  REQUIRED,     // --name VALUE, --name=VALUE
  JOINED_ONLY,  // --name or --name=VALUE
};

struct OptionDefinition {
  std::string_view longName;  // without the dashes: "output"; every option has one
  char shortName = '\0';      // 'o' for -o, or '\0' for none
  ValueRule value = ValueRule::NONE;
  std::string_view valueName = {};  // "FILE": how the help names the value
  std::string help = {};            // one line or more for the help, without a final line end
  bool repeatable = false;          // may be given more than once
};

// What the command line asks for.
enum class Request { RUN, SHOW_HELP, SHOW_VERSION };

class ParsedArguments {
 public:
  Request request = Request::RUN;

  // Whether the option (by its long name) was given, with or without a value.
  bool given(std::string_view longName) const;
  // The value given to the option, or nothing when it was not given or was
  // given without one (JOINED_ONLY).
  std::optional<std::string> value(std::string_view longName) const;
  // Every value given to a repeatable option, in order.
  std::vector<std::string> values(std::string_view longName) const;
  // The operands in their order ("-" among them as it stands).
  const std::vector<std::string>& operands() const { return operands_; }
  // The one operand, or nothing when none was given; a second is a usage
  // error "more than one WHAT given: 'SECOND'" (what: "file", "table").
  std::optional<std::string> singleOperand(std::string_view what) const;

 private:
  friend ParsedArguments parseArguments(const std::vector<OptionDefinition>&, const std::vector<std::string_view>&);
  struct GivenOption {
    std::string longName;
    std::optional<std::string> value;
  };
  std::vector<GivenOption> options_;
  std::vector<std::string> operands_;
};

// arguments: those after the program's name. definitions: the program's options,
// without --help and --version. Throws UsageError.
ParsedArguments parseArguments(const std::vector<OptionDefinition>& definitions,
                               const std::vector<std::string_view>& arguments);

// The arguments of main after the program's name, as parseArguments and
// runProgram take them.
std::vector<std::string_view> argumentsOf(int argc, char** argv);

}  // namespace cli
