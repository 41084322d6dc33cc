// A file put through lagcheck's reading in a scratch directory: lagtable's
// reading on the read-only run-time, the file's bytes, and the layout of
// what was read.
#pragma once

#include <string>
#include <string_view>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/reading/reading_layout.h"
#include "tests/support/scratch_directory.h"

namespace lagcheck::testing {

struct CheckedFile {
  FileReading reading;
  FileText text;
  ReadingLayout layout;
};

inline CheckedFile checkBytes(std::string_view bytes) {
  const testsupport::ScratchDirectory scratch;
  testsupport::writeFile("TPM.TXT", bytes);
  CheckedFile checked{readAsLagtable("TPM.TXT"), FileText(std::string(bytes)), {}};
  checked.layout = layOutReading(checked.reading, checked.text);
  return checked;
}

}  // namespace lagcheck::testing
