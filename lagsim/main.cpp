// The entry of lagsim: the companions' frame (cli/program.h) parses the
// command line, answers --help and --version and reports failures; the run
// is runSimulation's.
#include <iostream>

#include "cli/program.h"
#include "cli/streams.h"
#include "lagsim/sim_options.h"
#include "lagsim/sim_run.h"

int main(int argc, char** argv) {
  cli::useBinaryStandardStreams();
  return cli::runProgram(lagsim::lagsimProgram(), cli::argumentsOf(argc, argv), std::cout, std::cerr,
                         [](const cli::ParsedArguments& arguments) {
                           return lagsim::runSimulation(lagsim::simOptionsFrom(arguments), std::cout);
                         });
}
