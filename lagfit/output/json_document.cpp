// Members in the order of the report's sections, with snake_case keys and
// an object for each section, as the companions' documents have them;
// matrices as arrays of rows, each row on one line.
#include "lagfit/output/json_document.h"

#include <cmath>

#include "cli/json_writer.h"

namespace lagfit {

namespace {

// Turns a FitResult into a JSON text, with the Markov check written by helpers in the same file.
// jsonDocument writes the input, the states, the matrices and the intervals, hands the open
// document to checkMembers, and then adds the files. checkMembers uses test for the fields that
// the lag tests, the order test and the independence test have in common. The helpers share one
// writer, so each must close what it opens before it returns. The result's tallies, estimates and
// check pointers are followed without a test and must be set.
constexpr double REJECTION_LEVEL = 0.05;

// Expects states * states values in row-major order: with 4 states, the entry from index 2 to
// index 3 is values[11].
template <typename Value>
void matrix(cli::JsonWriter& json, const std::vector<Value>& values, std::size_t states) {
  json.beginArray();
  for (std::size_t from = 0; from < states; ++from) {
    json.beginArray(cli::JsonLayout::ONE_LINE);
    for (std::size_t to = 0; to < states; ++to) {
      // The branch is chosen at compile time, so that counts stay integers in the document and do
      // not pass through double.
      if constexpr (std::is_same_v<Value, double>) {
        json.number(values[from * states + to]);
      } else {
        json.integer(static_cast<std::int64_t>(values[from * states + to]));
      }
    }
    json.endArray();
  }
  json.endArray();
}

// Writes bare members without an object around them, so the caller must have an object open and
// can put keys of its own beside them, as the lag loop does with "lag". The bootstrap p comes as a
// separate argument because it is not part of the LikelihoodRatio.
void test(cli::JsonWriter& json, const LikelihoodRatio& ratio, double bootstrapP) {
  json.key("statistic");
  json.number(ratio.statistic);
  json.key("degrees_of_freedom");
  json.integer(ratio.degreesOfFreedom);
  json.key("p_chi_square");
  json.number(ratio.asymptoticP);
  json.key("p_bootstrap");
  json.number(bootstrapP);
  json.key("cells");
  json.integer(static_cast<std::int64_t>(ratio.cells));
  json.key("cells_expected_below_5");
  json.integer(static_cast<std::int64_t>(ratio.cellsBelowFive));
  json.key("smallest_expected");
  json.number(ratio.smallestExpected);
  json.key("too_sparse_for_chi_square");
  json.boolean(ratio.sparse);
}

// Any value without a case of its own ends at the last return and is written as "refuse", so a new
// enumerator needs a case here.
const char* emptyRowsName(EmptyRows rows) {
  switch (rows) {
    case EmptyRows::ABSORBING:
      return "absorbing";
    case EmptyRows::UNIFORM:
      return "uniform";
    case EmptyRows::REFUSE:
      break;
  }
  return "refuse";
}

void checkMembers(cli::JsonWriter& json, const FitResult& result) {
  const MarkovCheck& check = *result.check;
  json.key("markov_check");
  json.beginObject();
  json.key("simulations");
  json.integer(static_cast<std::int64_t>(check.simulations));
  json.key("seed");
  json.integer(static_cast<std::int64_t>(result.seed));
  json.key("sparse_rule");
  json.string("Cochran: an expected count below 1, or more than a fifth below 5");
  json.key("lags");
  json.beginArray();
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    json.beginObject();
    json.key("lag");
    // The first entry of check.lags is for lag 2, so index 0 is written as 2 and index 3 as 5. Lag
    // 1 is the fitted matrix itself.
    json.integer(static_cast<std::int64_t>(index + 2));
    test(json, check.lags[index].ratio, check.lags[index].bootstrapP);
    json.endObject();
  }
  json.endArray();
  json.key("second_order_vs_first_order");
  json.beginObject();
  test(json, check.order.ratio, check.order.bootstrapP);
  json.endObject();
  json.key("independence_vs_first_order");
  json.beginObject();
  // The independence test comes as a plain ratio with no bootstrap p beside it, so a NaN fills
  // that argument.
  test(json, check.independence, std::nan(""));
  json.endObject();
  json.key("combined");
  json.beginObject();
  json.key("statistic");
  json.number(check.combinedStatistic);
  json.key("p_bootstrap");
  json.number(check.combinedBootstrapP);
  json.key("rejected_at_5_percent");
  // Without simulations there is no bootstrap p to judge, and null says so. Comparing a NaN would
  // give false and read as "not rejected". The bound is inclusive: a p of exactly 0.05 rejects.
  if (check.simulations > 0) {
    json.boolean(check.combinedBootstrapP <= REJECTION_LEVEL);
  } else {
    json.null();
  }
  json.endObject();
  json.endObject();
}

}  // namespace

std::string jsonDocument(const FitResult& result) {
  const Tallies& tallies = *result.tallies;
  const Estimates& estimates = *result.estimates;
  const std::size_t states = estimates.states;
  std::string text;
  // The writer fills text as the calls below are made, so finish has to come before text is
  // returned.
  cli::JsonWriter json(text);
  json.beginObject();
  json.key("input");
  json.beginObject();
  json.key("file");
  json.string(result.inputName);
  json.key("sequences");
  json.integer(static_cast<std::int64_t>(tallies.sequences));
  json.key("observations");
  json.integer(static_cast<std::int64_t>(tallies.observations));
  json.key("missing_values");
  json.integer(static_cast<std::int64_t>(tallies.missingValues));
  json.key("transitions");
  // This total is the sum of the departures over the rows, not a tally kept separately.
  json.integer(static_cast<std::int64_t>(transitionCount(result)));
  json.key("notes");
  json.beginArray();
  for (const auto& note : result.notes) json.string(note);
  json.endArray();
  json.endObject();
  json.key("states");
  json.beginArray();
  for (std::size_t state = 0; state < states; ++state) {
    json.beginObject(cli::JsonLayout::ONE_LINE);
    json.key("number");
    // Numbers start at 1 here, while labels, departures and rowFilled are indexed from 0 by the
    // same state.
    json.integer(static_cast<std::int64_t>(state + 1));
    json.key("label");
    json.string(result.labels[state]);
    json.key("departures");
    json.integer(static_cast<std::int64_t>(estimates.departures[state]));
    json.key("thin");
    json.boolean(rowIsThin(estimates, state));
    json.key("row_filled");
    json.boolean(estimates.rowFilled[state]);
    json.endObject();
  }
  json.endArray();
  json.key("prior");
  json.number(result.prior);
  json.key("empty_rows");
  json.string(emptyRowsName(result.emptyRows));
  json.key("counts");
  matrix(json, estimates.counts, states);
  json.key("estimates");
  matrix(json, estimates.probabilities, states);
  json.key("intervals");
  json.beginObject();
  json.key("method");
  json.string("Clopper-Pearson (exact binomial)");
  json.key("confidence");
  json.number(result.confidence);
  json.key("lower");
  matrix(json, estimates.lower, states);
  json.key("upper");
  matrix(json, estimates.upper, states);
  json.endObject();
  // Called while the outermost object is open, because checkMembers begins with a key and not with
  // an object.
  checkMembers(json, result);
  json.key("files");
  json.beginObject();
  json.key("transition_matrix");
  json.string(result.transitionFile);
  json.key("lags");
  json.integer(static_cast<std::int64_t>(result.lags));
  json.key("labels");
  // An absent file is written as null and its key is kept, so the object has the same members in
  // each run.
  if (result.labelFile) {
    json.string(*result.labelFile);
  } else {
    json.null();
  }
  json.key("observed");
  if (result.observedFile) {
    json.string(*result.observedFile);
  } else {
    json.null();
  }
  json.endObject();
  json.endObject();
  json.finish();
  return text;
}

}  // namespace lagfit
