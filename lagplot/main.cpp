// The lagplot process: hands the command line to runLagplot with the
// standard streams, which read and write the same bytes on every system.
#include <iostream>

#include "cli/option_parser.h"
#include "cli/streams.h"
#include "lagplot/lagplot_app.h"

int main(int argc, char** argv) {
  cli::useBinaryStandardStreams();
  std::ios::sync_with_stdio(false);
  return lagplot::runLagplot(cli::argumentsOf(argc, argv), std::cin, std::cout, std::cerr);
}
