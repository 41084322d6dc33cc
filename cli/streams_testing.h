// The whole of an input read at once, which no companion does: for the
// tests alone.
#pragma once

#include <istream>
#include <string>

namespace cli {

// The whole of a named file, or of standardInput when path is "-". Throws
// RunFailure.
std::string readWholeInput(const std::string& path, std::istream& standardInput);

}  // namespace cli
