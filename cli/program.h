// The frame of a companion's run: its help and version texts, and
// runProgram, which readies the process, parses the command line, answers
// --help and --version, runs the program's body and turns what the body
// throws into the message and the exit status (exit_status.h, errors.h).
// Readying the process is the platform layer's prepareProcess, as for
// lagtable: a standard channel the process was started without is opened
// on the null device (so that no file the run opens takes its number), and
// a write to a pipe whose reader has gone or past the file-size limit fails
// as a write rather than ending the process by a signal.
//
// A program describes itself once:
//
//   const cli::ProgramInterface LAGFIT{
//       "lagfit", "[OPTIONS] [FILE]",
//       "Fits ... (the paragraphs of the help, each line ending in a line end)\n",
//       {{"json", '\0', cli::ValueRule::JOINED_ONLY, "FILE", "write the result as JSON"}},
//       "Exit status: 0 ..., 1 ..., 2 for a usage error.\n"};
//
//   int main(int argc, char** argv) {
//     cli::useBinaryStandardStreams();
//     return cli::runProgram(LAGFIT, cli::argumentsOf(argc, argv), std::cout, std::cerr,
//                            [&](const cli::ParsedArguments& arguments) { ...; return cli::STATUS_SUCCESS; });
//   }
//
// The texts, the same in every companion:
//   help           "Usage: NAME SYNOPSIS\n", the about text, a blank line,
//                  "Options:\n" with one row for each option and for -h,
//                  --help and --version, their help aligned, a blank line
//                  and the notes;
//   version        "NAME VERSION\n", VERSION the project's (projectVersion);
//   usage error    "NAME: MESSAGE\n" and "Run 'NAME --help' to see the
//                  options.\n" on standard error, status 2;
//   run failure    "NAME: MESSAGE\n" on standard error, status 1;
//   out of memory  (std::bad_alloc anywhere in the run)
//                  "NAME: not enough memory\n", status 1;
//   standard output that cannot be written (checked after the body):
//                  "NAME: cannot write standard output\n", status 1
//                  (unless the body already ended with a greater status).
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_parser.h"

namespace cli {

struct ProgramInterface {
  std::string_view name;      // "lagplot"
  std::string_view synopsis;  // what follows the name in the usage line
  std::string about;          // the help's paragraphs before the options
  std::vector<OptionDefinition> options;
  std::string notes;  // the help's paragraphs after the options
};

std::string usageLine(const ProgramInterface& program);    // "Usage: NAME SYNOPSIS\n"
std::string versionText(const ProgramInterface& program);  // "NAME 1.0.0\n"

// Writes the message of a usage error as runProgram does, for a program that
// reports one outside its body.
void reportUsageError(const ProgramInterface& program, std::string_view message, std::ostream& err);

// The body gets the parsed command line (request RUN) and returns the exit
// status; it may throw UsageError, RunFailure or std::bad_alloc. Anything
// else it throws passes through. out and err are the standard streams (or the test's).
int runProgram(const ProgramInterface& program, const std::vector<std::string_view>& arguments, std::ostream& out,
               std::ostream& err, const std::function<int(const ParsedArguments&)>& body);

}  // namespace cli
