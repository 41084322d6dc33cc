// The driver: one pass of reading, computing and writing over static tables.
#include "lagtable/driver.h"

#include <cstddef>
#include <cstdint>

#include "lagtable/fields_ahead.h"
#include "lagtable/power_chains.h"
#include "lagtable/table_layout.h"
#include "lagtable/transition_file.h"
#include "lagtable/transition_matrix.h"
#include "runtime/memory.h"
#include "runtime/termination.h"
#include "runtime/threads.h"
#include "runtime/units.h"
#include "textio/format/format_writer.h"

namespace lagtable {

namespace {

constexpr std::int32_t OUTPUT_UNIT = 5;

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

// With all 80 states every lag in use is written in full, one stretch of
// table from lag 1 on; smaller blocks leave most of each matrix untouched,
// and large pages would only enlarge what the run holds.
void prepareLagTable() {
  if (stateCount == MAX_STATES && lagCount > 1) {
    runtime::preferLargePages(lagTable[1].element, sizeof(TransitionMatrix) * static_cast<std::size_t>(lagCount));
  }
}

// The rows never touch the lag table, so its large-page hint may follow them.
void readInput() {
  readTransitionFile(stateCount, lagCount, tpm);
  prepareLagTable();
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

// The probabilities go to the statement as the matrix itself, row by row,
// with their fields when the helper has edited them ahead; the rows come in
// the order of the list the helper was given.
void writeRow(std::int32_t lagNumber, const TransitionMatrix& matrix) {
  const std::int32_t repeat = valuesPerRecord();
  textio::beginFormattedWrite(OUTPUT_UNIT, ROW_FORMAT);
  textio::supplyRepeatCount(repeat);
  textio::writeInteger(lagNumber);
  textio::writeMatrixRows(matrix.element, MAX_STATES, stateCount, takeFieldsEditedAhead());
  textio::endWrite();
  releaseFieldsEditedAhead();
}

// The matrices of the row records, lag 0 first, for the fields edited ahead.
const double* recordMatrices[MAX_LAGS + 1];

void editRowFieldsAhead() {
  const std::int32_t lastLag = lagCount;
  recordMatrices[0] = identityMatrix.element;
  for (std::int32_t lag = 1; lag <= lastLag; ++lag) recordMatrices[lag] = lagTable[lag].element;
  editFieldsAhead(recordMatrices, lastLag >= 0 ? lastLag + 1 : 1, MAX_STATES, stateCount);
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
  stopEditingAhead();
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
