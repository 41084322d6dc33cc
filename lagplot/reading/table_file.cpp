// The two sources of a table's bytes for the reader.
#include "lagplot/reading/table_file.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "cli/errors.h"
#include "cli/option_parser.h"
#include "cli/streams.h"
#include "lagplot/reading/table_reader.h"

namespace lagplot {

// Wraps standard input or an opened file in a callback that readTable calls for each block,
// turning failures to open or read into cli::RunFailure.
LagTable readTableFile(const std::string& path, std::istream& standardInput) {
  if (path == cli::STANDARD_INPUT_OPERAND) {
    return readTable([&standardInput](char* into, std::size_t room) {
      errno = 0;
      standardInput.read(into, static_cast<std::streamsize>(room));
      // A short last block sets eofbit and failbit but not badbit, so it still returns its gcount;
      // the next call gets 0, the end.
      if (standardInput.bad()) throw cli::RunFailure("cannot read standard input: " + cli::systemReason(errno));
      return static_cast<std::size_t>(standardInput.gcount());
    });
  }
  errno = 0;
  // Closes the file even when readTable throws.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) throw cli::RunFailure("cannot open " + path + ": " + cli::systemReason(errno));
  return readTable([&](char* into, std::size_t room) {
    errno = 0;
    const std::size_t got = std::fread(into, 1, room, file.get());
    // Without ferror, a failed read would pass for the end of the file.
    if (got < room && std::ferror(file.get()) != 0) {
      throw cli::RunFailure("cannot read " + path + ": " + cli::systemReason(errno));
    }
    return got;
  });
}

}  // namespace lagplot
