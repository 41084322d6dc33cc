// The document member by member, through the companions' JSON writer.
// Vectors and the rows of matrices are written on one line each.
#include "lagcheck/report/findings_json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/json_writer.h"

namespace lagcheck {
namespace {

using cli::JsonLayout;
using cli::JsonWriter;
using textio::ItemReceipt;

// States, classes and rows are counted from 1 in the document too. The cast comes before the
// addition, so the sum is already signed.
std::int64_t numbered(std::size_t index) { return static_cast<std::int64_t>(index) + 1; }

// REPEATED_COPY leaves the switch for the return below it, and a value outside the enumeration
// would get that same name.
std::string_view receiptName(ItemReceipt receipt) {
  switch (receipt) {
    case ItemReceipt::VALUE:
      return "value";
    case ItemReceipt::NULL_VALUE:
      return "null value";
    case ItemReceipt::SLASHED:
      return "slashed";
    case ItemReceipt::REPEATED_COPY:
      break;
  }
  return "repeated copy";
}

// The words differ from the enumerators in places, such as "rest of line" for REST_OF_RECORD. They
// are part of the document's format, so changing one changes what its readers see.
std::string_view leftoverName(LeftoverKind kind) {
  switch (kind) {
    case LeftoverKind::REST_OF_RECORD:
      return "rest of line";
    case LeftoverKind::AFTER_CARRIAGE_RETURN:
      return "after carriage return";
    case LeftoverKind::AFTER_MATRIX:
      break;
  }
  return "after matrix";
}

// Adds two keys to an object the caller has already opened. The line alone decides: at 0 or below
// there is no place, and the column is null as well, whatever it holds.
void writePlace(JsonWriter& json, std::int64_t line, std::int64_t column) {
  json.key("line");
  line > 0 ? json.integer(line) : json.null();
  json.key("column");
  line > 0 ? json.integer(column) : json.null();
}

// An item as read: its text, how it was received, where, and the value it
// gave, when there is one.
void writeItem(JsonWriter& json, const ItemSeen& item, std::optional<double> value) {
  json.beginObject(JsonLayout::ONE_LINE);
  json.key("text");
  json.string(item.text);
  json.key("receipt");
  json.string(receiptName(item.receipt));
  writePlace(json, item.line, item.column);
  json.key("value");
  // The key is written even without a value, so each item has the same members and null marks an
  // item whose text gave no number.
  value ? json.number(*value) : json.null();
  json.endObject();
}

// An empty vector becomes an empty array, not null; callers that mean "not known" write null
// themselves.
void writeNumbers(JsonWriter& json, const std::vector<double>& values) {
  json.beginArray(JsonLayout::ONE_LINE);
  for (double value : values) json.number(value);
  json.endArray();
}

// Adds 1 to each entry, so it is for indices only; lags and other counts would come out one too
// high.
void writeStateNumbers(JsonWriter& json, const std::vector<std::size_t>& indices) {
  json.beginArray(JsonLayout::ONE_LINE);
  for (std::size_t index : indices) json.integer(numbered(index));
  json.endArray();
}

// The outer array keeps the writer's default layout while each row takes one line. No rows give an
// empty array.
void writeRows(JsonWriter& json, const std::vector<std::vector<double>>& rows) {
  json.beginArray();
  for (const auto& row : rows) writeNumbers(json, row);
  json.endArray();
}

// Gives the same nested shape as writeRows, but from flat storage through matrix(row, column). A
// matrix of order 0 gives an empty array.
void writeMatrix(JsonWriter& json, const SquareMatrix& matrix) {
  json.beginArray();
  for (std::size_t row = 0; row < matrix.order; ++row) {
    json.beginArray(JsonLayout::ONE_LINE);
    for (std::size_t column = 0; column < matrix.order; ++column) json.number(matrix(row, column));
    json.endArray();
  }
  json.endArray();
}

// Writes one of the two counts, which are items of the first statement: index 0 for N and 1 for
// NLAG.
void writeCount(JsonWriter& json, std::string_view name, const FileReading& reading, std::size_t index,
                std::int32_t value) {
  json.key(name);
  // The test for no statements comes first because front() needs one. A count the file does not
  // contain is null as a whole, not an item with a null value.
  const bool present = !reading.statements.empty() && index < reading.statements.front().items.size();
  if (!present) {
    json.null();
    return;
  }
  // Until both counts have been read, the number passed in is held back: the item shows its text
  // and receipt with a null value.
  writeItem(json, reading.statements.front().items[index],
            reading.countsRead() ? std::optional<double>(value) : std::nullopt);
}

void writeReading(JsonWriter& json, const CheckFindings& findings) {
  const FileReading& reading = *findings.reading;
  json.key("reading");
  json.beginObject();
  json.key("file");
  json.string(findings.name);
  writeCount(json, "N", reading, 0, reading.stateCount);
  writeCount(json, "NLAG", reading, 1, reading.lagCount);
  json.key("rows");
  json.beginArray();
  // The first statement holds the counts, so there is one matrix row fewer than statements: 4
  // statements give rows 0 to 2. Adding 1 on the left also copes with an empty list, where size()
  // - 1 would wrap round to a huge number.
  for (std::size_t row = 0; row + 1 < reading.statements.size(); ++row) {
    const StatementSeen& statement = reading.row(row);
    json.beginArray();
    for (std::size_t column = 0; column < statement.items.size(); ++column) {
      // Items outside the matrix are listed without a value. The bounds test is needed because the
      // matrix does not check: at order 3, row 0, column 3 would read entry 3, which belongs to
      // row 1, column 0.
      const bool stored = row < reading.matrix.order && column < reading.matrix.order;
      writeItem(json, statement.items[column],
                stored ? std::optional<double>(reading.matrix(row, column)) : std::nullopt);
    }
    json.endArray();
  }
  json.endArray();
  json.key("rows_read");
  json.integer(static_cast<std::int64_t>(reading.rowsRead()));
  json.key("left_unread");
  json.beginArray();
  for (const Leftover& leftover : findings.layout.leftovers) {
    json.beginObject(JsonLayout::ONE_LINE);
    json.key("kind");
    json.string(leftoverName(leftover.kind));
    writePlace(json, leftover.line, leftover.column);
    json.key("text");
    json.string(leftover.text);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

void writeMessage(JsonWriter& json, std::int64_t line, std::int64_t column, std::string_view text) {
  json.beginObject(JsonLayout::ONE_LINE);
  writePlace(json, line, column);
  json.key("text");
  json.string(text);
  json.endObject();
}

// A note is about lagtable's output as a whole: it has no place.
void writeMessages(JsonWriter& json, const std::vector<Warning>& warnings, const std::vector<Note>& notes) {
  json.key("warnings");
  json.beginArray();
  for (const Warning& warning : warnings) writeMessage(json, warning.line, warning.column, warning.text);
  json.endArray();
  json.key("notes");
  json.beginArray();
  for (const Note& note : notes) writeMessage(json, 0, 0, note);
  json.endArray();
}

// lagtable fails in its reading, or in the product of a lag with a trap.
void writeOutcome(JsonWriter& json, const CheckFindings& findings) {
  const FileReading& reading = *findings.reading;
  // The conditional yields an optional of its own, and the reference keeps it alive to the end of
  // the function. Without an analysis it is empty, so the code below need not ask about the
  // analysis again.
  const auto& trap = findings.analysis ? findings.analysis->table.trap : std::nullopt;
  json.key("outcome");
  json.beginObject();
  json.key("lagtable_fails");
  json.boolean(findings.lagtableFails());
  json.key("trap_lag");
  trap ? json.integer(trap->lag) : json.null();
  json.key("lagtable_report");
  if (reading.failed || trap) {
    json.beginArray();
    // A failed reading takes precedence. The trap is dereferenced only when the reading succeeded,
    // and the condition above then guarantees there is one.
    for (const std::string& line : reading.failed ? reading.failureReport : trap->report) json.string(line);
    json.endArray();
  } else {
    json.null();
  }
  json.key("clean");
  json.boolean(findings.clean);
  // A missing analysis also counts as skipped, with its own reason, so "analysed" is true exactly
  // when "skipped_because" is null.
  const auto skipped = findings.skipped();
  json.key("analysed");
  json.boolean(!skipped);
  json.key("skipped_because");
  skipped ? json.string(skipReasonText(*skipped)) : json.null();
  json.endObject();
}

void writeClasses(JsonWriter& json, const ChainAnalysis& analysis) {
  json.key("classes");
  json.beginArray();
  for (std::size_t index = 0; index < analysis.structure.classes.size(); ++index) {
    const CommunicatingClass& found = analysis.structure.classes[index];
    json.beginObject(JsonLayout::ONE_LINE);
    json.key("class");
    json.integer(numbered(index));
    json.key("states");
    writeStateNumbers(json, found.states);
    json.key("kind");
    json.string(stateKindName(analysis.classKinds[index]));
    json.key("closed");
    json.boolean(found.closed);
    json.key("period");
    // The period is given for closed classes only, matching the "-" in the text report.
    found.closed ? json.integer(static_cast<std::int64_t>(found.period)) : json.null();
    // A closed class's own stationary distribution, over its states.
    json.key("stationary");
    if (found.closed) {
      json.beginArray(JsonLayout::ONE_LINE);
      // stationary is indexed by state over the whole chain, while the array follows found.states:
      // for states {2, 4} it holds stationary[2] and then stationary[4]. A reader pairs the two
      // arrays by position.
      for (std::size_t state : found.states) json.number(analysis.stationary[state]);
      json.endArray();
    } else {
      json.null();
    }
    json.endObject();
  }
  json.endArray();
}

void writeStates(JsonWriter& json, const ChainAnalysis& analysis, const std::vector<std::string>& names) {
  json.key("states");
  json.beginArray();
  for (std::size_t state = 0; state < analysis.order; ++state) {
    const StateRole& role = analysis.roles[state];
    json.beginObject(JsonLayout::ONE_LINE);
    json.key("state");
    json.integer(numbered(state));
    json.key("name");
    // The list of names may be empty or shorter than the chain; a state beyond its end gets null.
    state < names.size() ? json.string(names[state]) : json.null();
    json.key("kind");
    json.string(stateKindName(role.kind));
    json.key("class");
    json.integer(numbered(role.classIndex));
    json.key("period");
    role.kind == StateKind::TRANSIENT ? json.null() : json.integer(static_cast<std::int64_t>(role.period));
    json.key("limit_is_average");
    json.boolean(role.limitIsAverage);
    json.endObject();
  }
  json.endArray();
}

// Where lagtable's table shows the limit.
std::string_view limitShownName(LimitShown shown) {
  switch (shown) {
    case LimitShown::ON_EVERY_ROW:
      return "every row";
    case LimitShown::ON_SETTLED_ROWS:
      return "settled rows";
    case LimitShown::NO_LAGS:
      break;
  }
  return "no lags";
}

void writeSettling(JsonWriter& json, const ChainAnalysis& analysis) {
  json.key("settling");
  json.beginObject();
  json.key("epsilon");
  json.number(analysis.settings.epsilon);
  json.key("last_lag");
  json.integer(analysis.lagCount);
  json.key("lags");
  json.beginArray(JsonLayout::ONE_LINE);
  // A null holds the place of an entry without a lag, so positions in the array still match
  // settledFrom.
  for (const auto& lag : analysis.settledFrom) lag ? json.integer(*lag) : json.null();
  json.endArray();
  json.key("limit_shown");
  json.string(limitShownName(analysis.limitShown));
  json.endObject();
}

// The results go by position, not by state number. Rows and single values follow transient_states,
// and the columns of probabilities follow closed_classes. With transient indices {1, 4},
// probabilities[1][0] is the chance from state 5 into the first closed class listed.
void writeAbsorption(JsonWriter& json, const Absorption& absorption) {
  json.key("absorption");
  json.beginObject();
  json.key("transient_states");
  writeStateNumbers(json, absorption.transientStates);
  json.key("closed_classes");
  writeStateNumbers(json, absorption.closedClasses);
  json.key("probabilities");
  writeRows(json, absorption.probabilities);
  json.key("expected_steps");
  writeNumbers(json, absorption.expectedSteps);
  json.key("step_variance");
  writeNumbers(json, absorption.stepVariance);
  json.key("expected_visits");
  writeRows(json, absorption.expectedVisits);
  json.endObject();
}

// Writes two keys of the document, passage_times by class and recurrence_times as one list; both
// must therefore stand in ANALYSIS_KEYS.
void writePassageTimes(JsonWriter& json, const PassageTimes& passage) {
  json.key("passage_times");
  json.beginArray();
  for (const ClassPassageTimes& times : passage.classes) {
    json.beginObject();
    json.key("class");
    json.integer(numbered(times.classIndex));
    json.key("states");
    writeStateNumbers(json, times.states);
    json.key("mean_first_passage");
    writeRows(json, times.meanFirstPassage);
    json.endObject();
  }
  json.endArray();
  json.key("recurrence_times");
  json.beginArray(JsonLayout::ONE_LINE);
  // An entry without a recurrence time is null, not left out, so the later ones keep their
  // positions.
  for (const auto& time : passage.recurrenceTimes) time ? json.number(*time) : json.null();
  json.endArray();
}

// STEADY is written as "neither", and so would be a value outside the enumeration.
std::string_view trendName(PowerTrend trend) {
  switch (trend) {
    case PowerTrend::GROW:
      return "grow";
    case PowerTrend::DECAY:
      return "decay";
    case PowerTrend::STEADY:
      break;
  }
  return "neither";
}

// What lagtable's powers do, and which matrix the analyses are of.
void writePowers(JsonWriter& json, const CheckFindings& findings) {
  json.key("powers");
  // Powers are written even when the analyses are skipped, so this asks only for an analysis with
  // at least one state, not for finished results.
  if (!findings.analysis || findings.analysis->order == 0) {
    json.null();
    return;
  }
  const ChainAnalysis& analysis = *findings.analysis;
  const PowerDrift& drift = analysis.drift;
  json.beginObject();
  json.key("spectral_radius");
  drift.spectralRadius ? json.number(*drift.spectralRadius) : json.null();
  json.key("trend");
  // The trend is a plain field that always holds something, so it is written only beside a
  // spectral radius; otherwise both are null.
  drift.spectralRadius ? json.string(trendName(drift.trend)) : json.null();
  json.key("fourth_decimal_lag");
  drift.fourthDecimalLag ? json.integer(*drift.fourthDecimalLag) : json.null();
  json.key("rows_not_summing_to_1");
  json.beginArray(JsonLayout::ONE_LINE);
  for (const RowSumNotOne& row : analysis.stochasticity.sumsNotOne) json.integer(numbered(row.row));
  json.endArray();
  json.key("analyses_of");
  // Which matrix was used is a question only once the analyses were made, so that is tested before
  // rowsDivided().
  if (!analysis.analysed()) {
    json.null();
  } else {
    json.string(analysis.rowsDivided() ? "the matrix with each row divided by its sum" : "the matrix as read");
  }
  json.endObject();
}

void writeCommittor(JsonWriter& json, const ChainAnalysis& analysis) {
  json.key("committor");
  // The key is already written, so a run without a committor has it as null, which differs from an
  // empty set of states.
  if (!analysis.settings.committor) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("from");
  writeStateNumbers(json, analysis.settings.committor->from);
  json.key("to");
  writeStateNumbers(json, analysis.settings.committor->to);
  json.key("probabilities");
  writeNumbers(json, analysis.committor);
  json.endObject();
}

void writeOptional(JsonWriter& json, std::string_view key, const std::optional<double>& value) {
  json.key(key);
  value ? json.number(*value) : json.null();
}

void writeSummary(JsonWriter& json, const ChainSummary& summary) {
  json.key("summary");
  json.beginObject();
  writeOptional(json, "entropy_rate", summary.entropyRate);
  writeOptional(json, "kemeny_constant", summary.kemenyConstant);
  json.key("reversible");
  // The test asks whether the answer is known, and the dereference gives the answer. A chain known
  // not to be reversible is thus written as false, and null is left for unknown.
  summary.reversible ? json.boolean(*summary.reversible) : json.null();
  writeOptional(json, "largest_violation", summary.largestViolation);
  writeOptional(json, "second_eigenvalue_modulus", summary.secondEigenvalueModulus);
  writeOptional(json, "spectral_gap", summary.spectralGap);
  json.key("mixing_bound_lag");
  summary.mixingBoundLag ? json.integer(*summary.mixingBoundLag) : json.null();
  json.key("missing_because");
  // Gives the reason recorded for missing summary numbers, or null when none is recorded.
  summary.gap ? json.string(summaryGapText(*summary.gap)) : json.null();
  json.endObject();
}

// Expects an analysis that was not skipped. A key added at the top level here, or in a function
// called from here, must be added to ANALYSIS_KEYS too.
void writeAnalysis(JsonWriter& json, const ChainAnalysis& analysis, const std::vector<std::string>& names) {
  writeClasses(json, analysis);
  writeStates(json, analysis, names);
  // The chain's stationary distribution when it has one; with several
  // closed classes each has its own, under classes.
  json.key("stationary");
  analysis.uniqueLimit() ? writeNumbers(json, analysis.stationary) : json.null();
  json.key("limits");
  writeMatrix(json, analysis.limits);
  writeSettling(json, analysis);
  writeAbsorption(json, analysis.absorption);
  writePassageTimes(json, analysis.passage);
  json.key("hitting");
  writeMatrix(json, analysis.hitting);
  writeCommittor(json, analysis);
  writeSummary(json, analysis.summary);
}

// The keys writeAnalysis puts at the top level, in the same order, so that a skipped analysis
// gives a document with the same members. "powers" is absent because writePowers writes it in
// either case.
constexpr std::string_view ANALYSIS_KEYS[] = {"classes",  "states",     "stationary",    "limits",
                                              "settling", "absorption", "passage_times", "recurrence_times",
                                              "hitting",  "committor",  "summary"};

}  // namespace

// Requires findings.reading to be set, since the first section dereferences it. The reading,
// messages, outcome and powers are written for each file; only the analyses depend on the run
// having got that far.
std::string formatJsonDocument(const CheckFindings& findings) {
  std::string text;
  JsonWriter json(text);
  json.beginObject();
  writeReading(json, findings);
  writeMessages(json, findings.warnings, findings.notes);
  writeOutcome(json, findings);
  writePowers(json, findings);
  // skipped() is empty only when an analysis is present, which is what allows the dereference in
  // the other branch.
  if (findings.skipped()) {
    for (std::string_view key : ANALYSIS_KEYS) {
      json.key(key);
      json.null();
    }
  } else {
    writeAnalysis(json, *findings.analysis, findings.stateNames);
  }
  json.endObject();
  json.finish();
  return text;
}

}  // namespace lagcheck
