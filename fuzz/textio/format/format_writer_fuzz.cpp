// Fuzzes the format engine: an arbitrary format text with arbitrary items and
// run-time repeat values through beginFormattedWrite ... endWrite into a unit
// in memory. Every input must end with its records or with one of the
// writer's numbered errors. Inputs whose formats ask for more work than a
// fuzzing run can afford (groups repeated millions of times, fields millions
// of characters wide) are passed over before they run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/memory_platform.h"
#include "runtime/in_process_run.h"
#include "runtime/units.h"
#include "textio/format/format_program.h"
#include "textio/format/format_writer_testing.h"

namespace {

using textio::InstructionKind;

constexpr double WORK_LIMIT = 2e6;

bool isWriterError(int number) { return number == 6206 || number == 6207 || (number >= 6980 && number <= 6991); }

void check(bool condition) {
  if (!condition) __builtin_trap();
}

std::int32_t resolved(const textio::FormatNumber& number, const std::vector<std::int32_t>& markers) {
  if (!number.isMarker) return number.value;
  const auto index = static_cast<std::size_t>(number.value);
  return index < markers.size() ? markers[index] : 0;
}

// An upper bound of the characters and steps the statement can cost.
double workOf(const char* format, const std::vector<std::int32_t>& markers, std::size_t items) {
  textio::FormatProgram program;
  textio::compileFormat(format, program);
  std::vector<double> passes{1.0};
  double work = 0;
  for (const textio::FormatInstruction& instruction : program.instructions) {
    const double multiplicity = passes.back();
    switch (instruction.kind) {
      case InstructionKind::GROUP_BEGIN:
        passes.push_back(multiplicity * std::max(1, resolved(instruction.count, markers)));
        break;
      case InstructionKind::GROUP_END:
        // Every pass ends here, so an empty group still costs its passes.
        work += multiplicity;
        passes.pop_back();
        break;
      case InstructionKind::SKIP_RIGHT:
        work += multiplicity * (1.0 + std::max(0, resolved(instruction.count, markers)));
        break;
      case InstructionKind::INTEGER_FIELD:
      case InstructionKind::FIXED_FIELD:
        work += multiplicity * (1.0 + std::max(0, resolved(instruction.width, markers)) +
                                std::max(0, resolved(instruction.digits, markers)));
        break;
      default:
        work += multiplicity * (1.0 + instruction.textLength);
        break;
    }
  }
  return work * static_cast<double>(items + 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Layout: item count, three repeat values (int16 each), the items (a kind
  // byte and 8 value bytes each), then the format text.
  if (size < 7) return 0;
  const std::size_t itemCount = data[0] % 32;
  std::vector<std::int32_t> markers;
  markers.reserve(3);
  for (int k = 0; k < 3; ++k) markers.push_back(static_cast<std::int16_t>(data[1 + 2 * k] | data[2 + 2 * k] << 8));
  std::size_t at = 7;
  if (size < at + itemCount * 9) return 0;
  struct Item {
    bool isReal;
    std::int32_t integer;
    double real;
  };
  std::vector<Item> items;
  for (std::size_t i = 0; i < itemCount; ++i, at += 9) {
    Item item{(data[at] & 1) != 0, 0, 0.0};
    std::memcpy(&item.integer, data + at + 1, sizeof item.integer);
    std::memcpy(&item.real, data + at + 1, sizeof item.real);
    items.push_back(item);
  }
  const std::string format(reinterpret_cast<const char*>(data + at), size - at);
  if (workOf(format.c_str(), markers, itemCount) > WORK_LIMIT) return 0;

  fuzzsupport::MemoryPlatform platform;
  const runtime::InProcessRun run = runtime::runInProcess([&] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    textio::supplyRepeatCount({markers[0], markers[1], markers[2]});
    textio::beginFormattedWrite(5, format.c_str());
    for (const Item& item : items) {
      if (item.isReal) {
        textio::writeReal(item.real);
      } else {
        textio::writeInteger(item.integer);
      }
    }
    textio::endWrite();
    runtime::closeUnit(5);
    const std::string& out = platform.files["out.txt"];
    check(out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0);
  });
  if (run.endStatus) {
    check(*run.endStatus == 1);
    check(isWriterError(fuzzsupport::reportedNumber(run.standardError)));
    check(run.standardError.find(": WRITE(out.txt)\r\n- ") != std::string::npos);
  }
  return 0;
}
