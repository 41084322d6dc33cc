// The frame of a companion's run: the help's layout, the version, and the
// message, stream and status of each way a run ends.
#include "cli/program.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>
#include <string>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/program_testing.h"

namespace {

// Drives cli::runProgram with a small interface and string streams in place of the standard ones,
// then compares status and text exactly. Most cases go through run(), which takes a command line
// and a body; the body stands for the companion's own work and either returns a status or throws.
// The last test calls runProgram itself, because its body must reach the output stream that run()
// keeps local.
const cli::ProgramInterface PROGRAM{
    "lagx",
    "[OPTIONS] [FILE]",
    "Does one thing.\n",
    {
        {"output", 'o', cli::ValueRule::REQUIRED, "FILE", "write to FILE"},
        {"json", '\0', cli::ValueRule::JOINED_ONLY, "FILE", "write JSON\nto FILE or standard output"},
    },
    "Exit status: 0, 1 or 2.\n"};

struct Ended {
  int status;
  std::string out;
  std::string err;
};

// The default body returns 0, so with no body given a status other than 0 comes from runProgram
// itself, as for --bogus.
Ended run(
    const std::vector<std::string_view>& arguments,
    const std::function<int(const cli::ParsedArguments&)>& body = [](const cli::ParsedArguments&) { return 0; }) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::runProgram(PROGRAM, arguments, out, err, body);
  return {status, out.str(), err.str()};
}

// The widest left part, "  -o, --output FILE", takes 19 characters; two spaces more put the
// descriptions at offset 21, where the second line of json's description starts too.
TEST(Program, HelpAlignsTheOptionsAndAddsHelpAndVersion) {
  EXPECT_EQ(cli::helpText(PROGRAM),
            "Usage: lagx [OPTIONS] [FILE]\n"
            "Does one thing.\n"
            "\n"
            "Options:\n"
            "  -o, --output FILE  write to FILE\n"
            "  --json[=FILE]      write JSON\n"
            "                     to FILE or standard output\n"
            "  -h, --help         show this help and exit\n"
            "  --version          show the version and exit\n"
            "\n"
            "Exit status: 0, 1 or 2.\n");
  const Ended help = run({"--help"});
  EXPECT_EQ(help.status, cli::STATUS_SUCCESS);
  EXPECT_EQ(help.out, cli::helpText(PROGRAM));
  EXPECT_EQ(help.err, "");
}

TEST(Program, VersionIsTheProjects) {
  EXPECT_FALSE(cli::projectVersion().empty());
  // The body throws, so reaching it would end in STATUS_FAILURE: success shows that --version is
  // answered without running it.
  const Ended version = run({"--version"}, [](const cli::ParsedArguments&) -> int { throw cli::RunFailure("ran"); });
  EXPECT_EQ(version.status, cli::STATUS_SUCCESS);
  EXPECT_EQ(version.out, "lagx " + std::string(cli::projectVersion()) + "\n");
}

TEST(Program, EachEndHasItsMessageAndStatus) {
  const Ended usage = run({"--bogus"});
  EXPECT_EQ(usage.status, cli::STATUS_USAGE);
  EXPECT_EQ(usage.out, "");
  EXPECT_EQ(usage.err, "lagx: unknown option '--bogus'\nRun 'lagx --help' to see the options.\n");

  // The empty command line parses, so this error comes from the body, yet it gets the same hint
  // and status as a parsing error. A RunFailure gets no hint.
  const Ended lateUsage = run({}, [](const cli::ParsedArguments&) -> int { throw cli::UsageError("no lag 9"); });
  EXPECT_EQ(lateUsage.status, cli::STATUS_USAGE);
  EXPECT_EQ(lateUsage.err, "lagx: no lag 9\nRun 'lagx --help' to see the options.\n");

  const Ended failure = run({}, [](const cli::ParsedArguments&) -> int { throw cli::RunFailure("cannot open x"); });
  EXPECT_EQ(failure.status, cli::STATUS_FAILURE);
  EXPECT_EQ(failure.err, "lagx: cannot open x\n");

  const Ended outOfMemory = run({}, [](const cli::ParsedArguments&) -> int { throw std::bad_alloc(); });
  EXPECT_EQ(outOfMemory.status, cli::STATUS_FAILURE);
  EXPECT_EQ(outOfMemory.err, "lagx: not enough memory\n");

  // A status the body returns is passed on without a message. The lambda answers STATUS_USAGE if
  // -o did not store "f" under the long name.
  const Ended findings = run({"-o", "f"}, [](const cli::ParsedArguments& parsed) {
    return parsed.value("output") == "f" ? cli::STATUS_FAILURE : cli::STATUS_USAGE;
  });
  EXPECT_EQ(findings.status, cli::STATUS_FAILURE);
  EXPECT_EQ(findings.err, "");
}

TEST(Program, StandardOutputThatCannotBeWrittenFailsTheRun) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::runProgram(PROGRAM, {}, out, err, [&](const cli::ParsedArguments&) {
    // The body breaks the stream but still reports success, so the failure must come from
    // runProgram looking at the stream after the body returns.
    out.setstate(std::ios::badbit);
    return cli::STATUS_SUCCESS;
  });
  EXPECT_EQ(status, cli::STATUS_FAILURE);
  EXPECT_EQ(err.str(), "lagx: cannot write standard output\n");
}

}  // namespace
