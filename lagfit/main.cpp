// The entry of lagfit: the companions' frame (cli/program.h) parses the
// command line, answers --help and --version and reports failures; the run
// is runFit's.
#include <iostream>

#include "cli/program.h"
#include "cli/streams.h"
#include "lagfit/fit_options.h"
#include "lagfit/fit_run.h"

int main(int argc, char** argv) {
  cli::useBinaryStandardStreams();
  return cli::runProgram(lagfit::lagfitProgram(), cli::argumentsOf(argc, argv), std::cout, std::cerr,
                         [](const cli::ParsedArguments& arguments) {
                           return lagfit::runFit(lagfit::fitOptionsFrom(arguments), std::cout, std::cerr);
                         });
}
