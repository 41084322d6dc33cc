// Inputs read whole and outputs to a file or standard output: bytes kept as
// they are, and the messages of the failures (output_files_test.cpp has the
// outputs written whole).
#include "cli/streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "cli/errors.h"
#include "tests/support/scratch_directory.h"

namespace {

using testsupport::ScratchDirectory;

// Runs an action and turns its RunFailure into the message, so that a test can compare failures as
// strings; "no failure" stands for a normal return, and other exceptions pass through. The tests
// use it around readWholeInput and OutputDestination, and compare the bytes read or written with
// those expected.
std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const cli::RunFailure& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(Streams, InputIsReadWholeFromAFileOrStandardInput) {
  const ScratchDirectory scratch;
  // The length 8 keeps the zero byte from cutting the literal short. CR LF and 0x1A are bytes that
  // text mode on Windows would change or take as the end of the file.
  const std::string bytes = std::string("a\r\nb\x1A\0c\n", 8) + std::string(200000, 'x');
  testsupport::writeFile("table.txt", bytes);
  std::istringstream standardInput(bytes);
  // Stays empty, so the bytes of table.txt can only have come from the file.
  std::istringstream unused;
  EXPECT_EQ(cli::readWholeInput("table.txt", unused), bytes);
  EXPECT_EQ(cli::readWholeInput("-", standardInput), bytes);
  EXPECT_EQ(failureOf([&] { cli::readWholeInput("missing.txt", unused); }),
            "cannot open missing.txt: No such file or directory");
  EXPECT_EQ(cli::inputName("-"), "standard input");
  EXPECT_EQ(cli::outputName("-"), "standard output");
  EXPECT_EQ(cli::inputName("a.txt"), "a.txt");
}

TEST(Streams, AnOutputGoesToItsFileOrToStandardOutput) {
  const ScratchDirectory scratch;
  std::ostringstream standardOutput;
  {
    cli::OutputDestination output(std::string("out.svg"), standardOutput);
    output.write("one\r\n");
    output.write("two\n");
    output.finish();
  }
  EXPECT_EQ(testsupport::readFile("out.svg"), "one\r\ntwo\n");
  {
    cli::OutputDestination output(std::string("empty.csv"), standardOutput);
    // Finishing without a write still has to leave an empty file.
    output.finish();
  }
  EXPECT_EQ(testsupport::readFile("empty.csv"), "");
  // No path and "-" both mean standard output, and the second output adds to what the first wrote.
  for (const auto& path : {std::optional<std::string>(), std::optional<std::string>("-")}) {
    cli::OutputDestination output(path, standardOutput);
    output.write("to standard output\n");
    output.finish();
  }
  EXPECT_EQ(standardOutput.str(), "to standard output\nto standard output\n");
  standardOutput.setstate(std::ios::badbit);
  cli::OutputDestination closed(std::nullopt, standardOutput);
  // The stream is already bad, so the failure is expected from write itself, before any finish.
  EXPECT_EQ(failureOf([&] { closed.write("x"); }), "cannot write standard output");
}

TEST(Streams, ReasonsReadTheSameOnEverySystem) {
  EXPECT_EQ(cli::systemReason(ENOENT), "No such file or directory");
  EXPECT_EQ(cli::systemReason(EACCES), "Permission denied");
  EXPECT_EQ(cli::systemReason(ENOSPC), "No space left on device");
  EXPECT_EQ(cli::systemReason(EISDIR), "Is a directory");
  EXPECT_EQ(cli::systemReason(EEXIST), "File exists");
  // Only some text is required here, since EDOM's wording is not fixed across systems.
  EXPECT_FALSE(cli::systemReason(EDOM).empty());
}

}  // namespace
