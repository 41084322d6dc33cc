// Fuzz target for lagplot's reader of the table. Any bytes either read to a
// table or are refused with a place inside them; a table that reads is the
// very text lagtable writes for it, which is written back here from its
// values, by the same editing, and compared with the input (records ended by
// CR LF, as lagtable ends them, where the input may end them by LF alone).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lagplot/reading/table_reader.h"
#include "lagtable/table_layout.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/fixed_field_runs.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The table's text as lagtable writes it.
std::string written(const lagplot::LagTable& table) {
  const int n = table.stateCount;
  std::string text = std::string(lagtable::HEADER_LEAD) + lagtable::LABEL_OPEN;
  for (int k = 0; k < n * n; ++k) {
    char from = 0;
    char to = 0;
    textio::formatIntegerField(k / n + 1, 1, 1, &from);
    textio::formatIntegerField(k % n + 1, 1, 1, &to);
    if (k > 0) text += std::string(" ") + lagtable::LABEL_OPEN;
    text += std::string{from, lagtable::LABEL_SEPARATOR, to, lagtable::LABEL_CLOSE};
  }
  text += "\r\n";
  const auto cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
  std::vector<double> values(cells);
  std::string fields(cells * lagtable::PROBABILITY_WIDTH, ' ');
  for (int lag = 0; lag < table.lagCount; ++lag) {
    char number[3];
    textio::formatIntegerField(lag, lagtable::LAG_NUMBER_WIDTH, 1, number);
    text += ' ';
    text.append(number, 3);
    for (std::size_t k = 0; k < cells; ++k) {
      const std::int32_t units = table.units[static_cast<std::size_t>(lag) * cells + k];
      values[k] = units == lagplot::MISSING_VALUE ? 1.0e6 : static_cast<double>(units) / lagplot::UNITS_PER_ONE;
    }
    textio::formatFixedFields(values.data(), cells, lagtable::PROBABILITY_WIDTH, lagtable::PROBABILITY_DECIMALS,
                              fields.data());
    text += fields;
    text += "\r\n";
  }
  return text;
}

std::string withCarriageReturns(std::string_view text) {
  std::string result;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\n' && (k == 0 || text[k - 1] != '\r')) result += '\r';
    result += text[k];
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const lagplot::LagTable table = lagplot::readTable(text);
    check(table.stateCount >= 0 && table.stateCount <= lagtable::MAX_STATES);
    check(table.lagCount >= 1 && table.lagCount <= lagtable::MAX_LAGS + 1);
    check(written(table) == withCarriageReturns(text));
  } catch (const lagplot::TableFormatError& error) {
    check(error.line >= 1 && error.column >= 1);
  }
  return 0;
}
