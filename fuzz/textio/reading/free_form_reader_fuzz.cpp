// Fuzzes the free-form reader over arbitrary TPM.TXT bytes through the real
// record layer. The first bytes choose the statements: a count, then for each
// statement its number of items and their kinds. Every input must end with
// its values read or with one of the reader's numbered errors; a report
// about a value must place it at a byte of the file that can begin a value.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/memory_platform.h"
#include "runtime/in_process_run.h"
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

// Whether the report ends with "(line L, column C)" for a byte of the file
// that is no blank, tab or record end.
bool placesAValue(const std::string& file, std::string_view report) {
  constexpr std::string_view LINE = " (line ";
  constexpr std::string_view COLUMN = ", column ";
  const std::size_t at = report.rfind(LINE);
  if (at == std::string_view::npos) return false;
  std::string_view rest = report.substr(at + LINE.size());
  std::int64_t line = 0;
  std::int64_t column = 0;
  auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), line);
  rest.remove_prefix(static_cast<std::size_t>(parsed.ptr - rest.data()));
  if (parsed.ec != std::errc() || rest.substr(0, COLUMN.size()) != COLUMN) return false;
  rest.remove_prefix(COLUMN.size());
  parsed = std::from_chars(rest.data(), rest.data() + rest.size(), column);
  if (parsed.ec != std::errc() || std::string_view(parsed.ptr) != ")\r\n" || line < 1 || column < 1) return false;
  std::size_t recordStart = 0;
  for (std::int64_t record = 1; record < line; ++record) {
    recordStart = file.find('\n', recordStart);
    if (recordStart == std::string::npos) return false;
    ++recordStart;
  }
  const std::size_t index = recordStart + static_cast<std::size_t>(column) - 1;
  if (index >= file.size() || file.find('\n', recordStart) < index) return false;
  const char first = file[index];
  return first != ' ' && first != '\t' && first != '\r' && first != '\n';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t statements = 1 + data[0] % 8;
  if (size < 1 + statements) return 0;
  fuzzsupport::MemoryPlatform platform;
  platform.files["TPM.TXT"].assign(reinterpret_cast<const char*>(data + 1 + statements), size - 1 - statements);
  const runtime::InProcessRun run = runtime::runInProcess([&] {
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
  });
  const std::string& report = run.standardError;
  if (!run.endStatus) {
    check(report.empty());
  } else {
    check(*run.endStatus == 1);
    check(isReaderError(fuzzsupport::reportedNumber(report)));
    check(report.find(": READ(TPM.TXT)\r\n- ") != std::string::npos);
    check(report.size() >= 2 && report.substr(report.size() - 2) == "\r\n");
    const std::string& file = platform.files["TPM.TXT"];
    if (fuzzsupport::reportedNumber(report) == 6501) {
      check(report.ends_with("- end of file\r\n"));
    } else {
      check(placesAValue(file, report));
    }
  }
  return 0;
}
