// Fuzzes the free-form reader over arbitrary TPM.TXT bytes through the real
// record layer. The first bytes choose the statements: a count, then for each
// statement its number of items and their kinds. Every input must end with
// its values read or with one of the reader's numbered errors.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/memory_platform.h"
#include "runtime/start_up.h"
#include "runtime/termination.h"
#include "runtime/units.h"
#include "textio/reading/free_form_reader.h"

namespace {

bool isReaderError(int number) {
  switch (number) {
    case 6100:
    case 6101:
    case 6102:
    case 6103:
    case 6302:
    case 6303:
    case 6501:
    case 6502:
    case 6503:
    case 6504:
      return true;
    default:
      return false;
  }
}

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t statements = 1 + data[0] % 8;
  if (size < 1 + statements) return 0;
  fuzzsupport::MemoryPlatform platform;
  platform.files["TPM.TXT"].assign(reinterpret_cast<const char*>(data + 1 + statements), size - 1 - statements);
  runtime::prepareRunTime();
  try {
    runtime::openUnit(62, "TPM.TXT", nullptr);
    for (std::size_t s = 0; s < statements; ++s) {
      const std::uint8_t shape = data[1 + s];
      const int items = shape % 16;
      textio::beginListRead(62);
      for (int item = 0; item < items; ++item) {
        if ((shape >> (4 + item % 4)) & 1) {
          double value = 9.0;
          textio::readReal(value);
        } else {
          std::int32_t value = 9;
          textio::readInteger(value);
        }
      }
      textio::endRead();
    }
    runtime::runExitSequence(0);
  } catch (const fuzzsupport::ProcessEnded& ended) {
    if (ended.status == 0) {
      check(platform.standardError.empty());
    } else {
      check(ended.status == 1);
      check(isReaderError(fuzzsupport::reportedNumber(platform.standardError)));
      check(platform.standardError.find(": READ(TPM.TXT)\r\n- ") != std::string::npos);
      check(platform.standardError.size() >= 2 &&
            platform.standardError.substr(platform.standardError.size() - 2) == "\r\n");
    }
  }
  return 0;
}
