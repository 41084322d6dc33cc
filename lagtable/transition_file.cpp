// One read statement for the counts and one per row, on unit 62. The names
// of the items are what the reports of those statements show: "the number
// of states", "row 2, value 2", and what an end of file left unread.
#include "lagtable/transition_file.h"

#include "lagtable/table_layout.h"
#include "runtime/report_text.h"
#include "runtime/run_time_error.h"
#include "runtime/units.h"
#include "textio/reading/free_form_reader.h"

namespace lagtable {

namespace {

constexpr std::int32_t INPUT_UNIT = 62;

// Counts beyond the tables end the run before any row is read; the report
// belongs to the counts statement that read them.
void checkCountsFitTables(std::int32_t stateCount, std::int32_t lagCount) {
  using runtime::MessageValue;
  if (stateCount > MAX_STATES) {
    runtime::raiseRunTimeError(
        runtime::RunTimeError::COUNT_BEYOND_TABLES,
        {MessageValue::word("states"), MessageValue::number(stateCount), MessageValue::number(MAX_STATES)});
  }
  if (lagCount > MAX_LAGS) {
    runtime::raiseRunTimeError(
        runtime::RunTimeError::COUNT_BEYOND_TABLES,
        {MessageValue::word("lags"), MessageValue::number(lagCount), MessageValue::number(MAX_LAGS)});
  }
}

void nameCount(const void* /*context*/, std::int32_t index, runtime::ReportText& out) {
  out.add(index == 0 ? "the number of states" : "the number of lags");
}

void nameUnreadCount(const void* context, std::int32_t index, runtime::ReportText& out) {
  nameCount(context, index, out);
  out.add(" was not read");
}

// The context of a row's naming.
struct RowBeingRead {
  std::int32_t row;
  std::int32_t stateCount;
};

const RowBeingRead& rowOf(const void* context) { return *static_cast<const RowBeingRead*>(context); }

void nameRowValue(const void* context, std::int32_t index, runtime::ReportText& out) {
  out.add("row ");
  out.addNumber(rowOf(context).row);
  out.add(", value ");
  out.addNumber(index + 1);
}

void nameUnreadRowValues(const void* context, std::int32_t index, runtime::ReportText& out) {
  const RowBeingRead& row = rowOf(context);
  out.add("row ");
  out.addNumber(row.row);
  out.add(" needs ");
  out.addNumber(row.stateCount);
  out.add(row.stateCount == 1 ? " value, " : " values, ");
  if (index == 0) {
    out.add("none was read");
  } else {
    out.addNumber(index);
    out.add(index == 1 ? " was read" : " were read");
  }
}

constexpr textio::ItemNaming COUNT_NAMING{nameCount, nameUnreadCount, nullptr};

}  // namespace

void readTransitionFile(std::int32_t& stateCount, std::int32_t& lagCount, TransitionMatrix& tpm) {
  runtime::openUnit(INPUT_UNIT, INPUT_FILE, nullptr);
  textio::beginListRead(INPUT_UNIT, &COUNT_NAMING);
  textio::readInteger(stateCount);
  textio::readInteger(lagCount);
  textio::endRead();
  checkCountsFitTables(stateCount, lagCount);
  const std::int32_t n = stateCount;
  for (std::int32_t i = 1; i <= n; ++i) {
    const RowBeingRead row{i, n};
    const textio::ItemNaming rowNaming{nameRowValue, nameUnreadRowValues, &row};
    textio::beginListRead(INPUT_UNIT, &rowNaming);
    for (std::int32_t j = 1; j <= n; ++j) textio::readReal(tpm.at(i, j));
    textio::endRead();
  }
  runtime::closeUnit(INPUT_UNIT);
}

}  // namespace lagtable
