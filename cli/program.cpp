// The help, the version, and the handling of a run's start and end that
// every companion shares.
#include "cli/program.h"

#include <algorithm>
#include <new>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/program_testing.h"
#include "runtime/platform/platform.h"

namespace cli {
namespace {

// The left column of an option's row: "-o, --output FILE", "--json[=FILE]".
std::string optionColumn(const OptionDefinition& definition) {
  // The same text is measured and printed by helpText, so any change here moves the alignment with
  // it. An option without a short name starts at its two dashes, with no padding in place of the
  // letter.
  std::string column;
  if (definition.shortName != '\0') {
    column += '-';
    column += definition.shortName;
    column += ", ";
  }
  column += "--";
  column += definition.longName;
  // A required value follows after a blank; a joined one shows its equals sign inside the
  // brackets, since both are left out together. An option without a value adds nothing.
  if (definition.value == ValueRule::REQUIRED) {
    column += ' ';
    column += definition.valueName;
  } else if (definition.value == ValueRule::JOINED_ONLY) {
    column += "[=";
    column += definition.valueName;
    column += ']';
  }
  return column;
}

}  // namespace

std::string_view projectVersion() { return LAGTABLE_PROJECT_VERSION; }

std::string usageLine(const ProgramInterface& program) {
  return "Usage: " + std::string(program.name) + " " + std::string(program.synopsis) + "\n";
}

std::string helpText(const ProgramInterface& program) {
  // A copy, so the two shared rows are added for display only and the program.options that
  // runProgram hands to the parser stay as they were.
  std::vector<OptionDefinition> rows = program.options;
  rows.push_back({"help", 'h', ValueRule::NONE, {}, "show this help and exit"});
  rows.push_back({"version", '\0', ValueRule::NONE, {}, "show the version and exit"});
  // Taken over every row, the two added ones included; this keeps the unsigned width -
  // column.size() below from wrapping.
  std::size_t width = 0;
  for (const OptionDefinition& row : rows) width = std::max(width, optionColumn(row).size());

  std::string text = usageLine(program) + program.about + "\nOptions:\n";
  for (const OptionDefinition& row : rows) {
    const std::string column = optionColumn(row);
    // Two blanks before the column and two after it. With "-o, --output FILE" as the widest, width
    // is 17 and help starts after 21 characters; "--version" has 9 and gets 10 blanks behind it.
    const std::string indent(2 + width + 2, ' ');
    text += "  " + column + std::string(width - column.size() + 2, ' ');
    // A help of several lines continues under its first line.
    std::string_view help = row.help;
    // Each round writes one line and the indent for the next, so the text after the last line end
    // is left for the statement below the loop.
    for (std::size_t end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
      text += std::string(help.substr(0, end)) + "\n" + indent;
      help.remove_prefix(end + 1);
    }
    text += std::string(help) + "\n";
  }
  if (!program.notes.empty()) text += "\n" + program.notes;
  return text;
}

std::string versionText(const ProgramInterface& program) {
  return std::string(program.name) + " " + std::string(projectVersion()) + "\n";
}

void reportUsageError(const ProgramInterface& program, std::string_view message, std::ostream& err) {
  const std::string name(program.name);
  err << name << ": " << message << "\nRun '" << name << " --help' to see the options.\n";
}

int runProgram(const ProgramInterface& program, const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err, const std::function<int(const ParsedArguments&)>& body) {
  runtime::platform::activePlatform().prepareProcess();
  // Stays as it is for help and version, which set no status of their own.
  int status = STATUS_SUCCESS;
  try {
    // Parsing is inside the try, so a UsageError from the parser and one from the body end in the
    // same handler.
    const ParsedArguments parsed = parseArguments(program.options, arguments);
    switch (parsed.request) {
      case Request::SHOW_HELP:
        out << helpText(program);
        break;
      case Request::SHOW_VERSION:
        out << versionText(program);
        break;
      case Request::RUN:
        status = body(parsed);
        break;
    }
  } catch (const UsageError& error) {
    reportUsageError(program, error.what(), err);
    // The handlers return at once, so a failed run reports its own error and skips the check of
    // standard output below.
    return STATUS_USAGE;
  } catch (const RunFailure& error) {
    err << program.name << ": " << error.what() << '\n';
    return STATUS_FAILURE;
  } catch (const std::bad_alloc&) {
    err << program.name << ": not enough memory\n";
    return STATUS_FAILURE;
  }
  // Buffered bytes may fail only when they are pushed out; without the flush the test below could
  // miss that. It also sees a failure of an earlier write, as the stream keeps its error state.
  out.flush();
  if (!out) {
    err << program.name << ": cannot write standard output\n";
    // The larger status wins: 0 becomes 1, while a 2 from the body stays 2.
    return std::max(status, STATUS_FAILURE);
  }
  return status;
}

}  // namespace cli
