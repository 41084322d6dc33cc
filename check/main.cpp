// The entry of lagcheck: parses the command line and runs the check, or
// prints the help, the version or a usage error.
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

#include "check/check_run.h"
#include "check/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const lagcheck::CommandLine commandLine = lagcheck::parseCommandLine(arguments);
  int status = lagcheck::STATUS_CLEAN;
  switch (commandLine.action) {
    case lagcheck::CommandAction::SHOW_HELP:
      std::cout << lagcheck::helpText();
      break;
    case lagcheck::CommandAction::SHOW_VERSION:
      std::cout << "lagcheck " LAGCHECK_VERSION "\n";
      break;
    case lagcheck::CommandAction::USAGE_ERROR:
      std::cerr << "lagcheck: " << commandLine.error << '\n' << lagcheck::usageLine();
      return lagcheck::STATUS_USAGE;
    case lagcheck::CommandAction::RUN:
      status = lagcheck::runCheck(commandLine.options, std::cout, std::cerr);
      break;
  }
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "lagcheck: cannot write to standard output\n";
    return lagcheck::STATUS_WARNINGS;
  }
  return status;
}
