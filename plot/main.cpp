// The lagplot process: hands the command line to runLagplot with the
// standard streams. On Windows standard output and error are put in binary
// mode, so that drawings, listings and messages keep their LF line ends and
// are the same bytes as on other systems.
#include <iostream>
#include <string_view>
#include <vector>

#include "plot/lagplot_app.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::ios::sync_with_stdio(false);
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return lagplot::runLagplot(arguments, std::cout, std::cerr);
}
