// The driver: one pass of reading, computing and writing over static tables.
#include "lagtable/driver.h"

#include <cstddef>
#include <cstdint>

#include "lagtable/power_chains.h"
#include "lagtable/transition_matrix.h"
#include "runtime/memory.h"
#include "runtime/report_text.h"
#include "runtime/run_time_error.h"
#include "runtime/termination.h"
#include "runtime/threads.h"
#include "runtime/units.h"
#include "textio/format/fields_ahead.h"
#include "textio/format/format_writer.h"
#include "textio/reading/free_form_reader.h"

namespace lagtable {

namespace {

constexpr std::int32_t INPUT_UNIT = 62;
constexpr std::int32_t OUTPUT_UNIT = 5;
constexpr char INPUT_FILE[] = "TPM.TXT";
constexpr char OUTPUT_FILE[] = "Dravolin.TXT";
constexpr char HEADER_FORMAT[] = "(X,' h ',^('p(',I1,',',I1,')',X))";
constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";

std::int32_t stateCount;
std::int32_t lagCount;
TransitionMatrix tpm;
LagTable lagTable;
TransitionMatrix identityMatrix;

void copyBlock(const TransitionMatrix& from, TransitionMatrix& to, std::int32_t n) {
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) to.at(i, j) = from.at(i, j);
  }
}

// Counts beyond the tables end the run before any row is read; the report
// belongs to the counts statement that read them.
void checkCountsFitTables() {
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

// With all 80 states every lag in use is written in full, one stretch of
// table from lag 1 on; smaller blocks leave most of each matrix untouched,
// and large pages would only enlarge what the run holds.
void prepareLagTable() {
  if (stateCount == MAX_STATES && lagCount > 1) {
    runtime::preferLargePages(lagTable[1].element, sizeof(TransitionMatrix) * static_cast<std::size_t>(lagCount));
  }
}

// What the reports of the read statements call their items: "the number of
// states", "row 2, value 2", and what an end of file left unread.
void nameCount(const void* /*context*/, std::int32_t index, runtime::ReportText& out) {
  out.add(index == 0 ? "the number of states" : "the number of lags");
}

void nameUnreadCount(const void* context, std::int32_t index, runtime::ReportText& out) {
  nameCount(context, index, out);
  out.add(" was not read");
}

// The context of a row's naming is the row number.
std::int32_t rowOf(const void* context) { return *static_cast<const std::int32_t*>(context); }

void nameRowValue(const void* context, std::int32_t index, runtime::ReportText& out) {
  out.add("row ");
  out.addNumber(rowOf(context));
  out.add(", value ");
  out.addNumber(index + 1);
}

void nameUnreadRowValues(const void* context, std::int32_t index, runtime::ReportText& out) {
  out.add("row ");
  out.addNumber(rowOf(context));
  out.add(" needs ");
  out.addNumber(stateCount);
  out.add(stateCount == 1 ? " value, " : " values, ");
  if (index == 0) {
    out.add("none was read");
  } else {
    out.addNumber(index);
    out.add(index == 1 ? " was read" : " were read");
  }
}

constexpr textio::ItemNaming COUNT_NAMING{nameCount, nameUnreadCount, nullptr};

void readInput() {
  runtime::openUnit(INPUT_UNIT, INPUT_FILE, nullptr);
  textio::beginListRead(INPUT_UNIT, &COUNT_NAMING);
  textio::readInteger(stateCount);
  textio::readInteger(lagCount);
  textio::endRead();
  checkCountsFitTables();
  prepareLagTable();
  const std::int32_t n = stateCount;
  for (std::int32_t i = 1; i <= n; ++i) {
    const textio::ItemNaming rowNaming{nameRowValue, nameUnreadRowValues, &i};
    textio::beginListRead(INPUT_UNIT, &rowNaming);
    for (std::int32_t j = 1; j <= n; ++j) textio::readReal(tpm.at(i, j));
    textio::endRead();
  }
  runtime::closeUnit(INPUT_UNIT);
}

// Each lag is the previous one times the one-step matrix, formed straight
// into its own entry of the table; the product never writes over a factor.
// Large tables form their rows on several threads.
void computePowers() {
  const std::int32_t n = stateCount;
  copyBlock(tpm, lagTable[1], n);
  const std::int32_t lastLag = lagCount;
  formPowers(tpm, lagTable, n, lastLag, productThreads(n, lastLag, runtime::processorCount()));
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) identityMatrix.at(i, j) = i == j ? 1.0 : 0.0;
  }
}

// The repeat count of both formats: N times N as a 32-bit product.
std::int32_t valuesPerRecord() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(stateCount) * static_cast<std::uint32_t>(stateCount));
}

// The probabilities go to the statement as the matrix itself, row by row.
void writeRow(std::int32_t lagNumber, const TransitionMatrix& matrix) {
  const std::int32_t repeat = valuesPerRecord();
  textio::beginFormattedWrite(OUTPUT_UNIT, ROW_FORMAT);
  textio::supplyRepeatCount(repeat);
  textio::writeInteger(lagNumber);
  textio::writeMatrixRows(matrix.element, MAX_STATES, stateCount);
  textio::endWrite();
}

// The matrices of the row records, lag 0 first, for the fields edited ahead.
const double* recordMatrices[MAX_LAGS + 1];

void editRowFieldsAhead() {
  const std::int32_t lastLag = lagCount;
  recordMatrices[0] = identityMatrix.element;
  for (std::int32_t lag = 1; lag <= lastLag; ++lag) recordMatrices[lag] = lagTable[lag].element;
  textio::editFieldsAhead(recordMatrices, lastLag >= 0 ? lastLag + 1 : 1, MAX_STATES, stateCount);
}

void writeOutput() {
  editRowFieldsAhead();
  runtime::openUnit(OUTPUT_UNIT, OUTPUT_FILE, "UNKNOWN");
  const std::int32_t n = stateCount;
  const std::int32_t repeat = valuesPerRecord();
  textio::beginFormattedWrite(OUTPUT_UNIT, HEADER_FORMAT);
  for (std::int32_t i = 1; i <= n; ++i) {
    for (std::int32_t j = 1; j <= n; ++j) {
      textio::supplyRepeatCount(repeat);
      textio::writeInteger(i);
      textio::supplyRepeatCount(repeat);
      textio::writeInteger(j);
    }
  }
  textio::endWrite();
  const std::int32_t lastLag = lagCount;
  writeRow(0, identityMatrix);
  for (std::int32_t lag = 1; lag <= lastLag; ++lag) writeRow(lag, lagTable[lag]);
  textio::stopEditingAhead();
  runtime::closeUnit(OUTPUT_UNIT);
}

}  // namespace

void runDriver() {
  readInput();
  computePowers();
  writeOutput();
  runtime::stopProgram();
}

}  // namespace lagtable
