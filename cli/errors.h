// The two ways a companion's run ends early. Either is thrown from anywhere
// in the run and caught by runProgram (program.h), which prints
// "PROGRAM: MESSAGE" on standard error and ends with the status of its kind:
//   UsageError  the command line cannot be carried out (status 2); a line
//               that points at --help follows the message;
//   RunFailure  an input that cannot be read, an output that cannot be
//               written (status 1).
// The message is a lower-case phrase without the program's name and
// without a final full stop or line end: "option '--lags' needs a value".
#pragma once

#include <stdexcept>

namespace cli {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RunFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace cli
