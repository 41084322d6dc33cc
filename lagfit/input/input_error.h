// The one kind of failure of a run that the input or the choices of the
// user cause: the message says what is wrong, in the user's terms, and the
// program reports it with status 1.
#pragma once

#include <stdexcept>
#include <string>

namespace lagfit {

class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace lagfit
