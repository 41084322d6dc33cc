// The entry of lagcheck: the companions' frame (cli/program.h) parses the
// command line, answers --help and --version and reports usage errors; the
// run is runCheck's.
#include <iostream>

#include "cli/option_parser.h"
#include "cli/program.h"
#include "cli/streams.h"
#include "lagcheck/check_options.h"
#include "lagcheck/check_run.h"

int main(int argc, char** argv) {
  cli::useBinaryStandardStreams();
  return cli::runProgram(lagcheck::lagcheckProgram(), cli::argumentsOf(argc, argv), std::cout, std::cerr,
                         [](const cli::ParsedArguments& arguments) {
                           return lagcheck::runCheck(lagcheck::checkOptionsFrom(arguments), std::cout);
                         });
}
