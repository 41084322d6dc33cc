// Members in the order of the report's sections, with snake_case keys and
// an object for each section, as the companions' documents have them;
// matrices as arrays of rows, each row on one line.
#include "lagfit/output/fit_json.h"

#include <cmath>

#include "cli/json_writer.h"
#include "lagfit/output/check_json.h"
#include "lagfit/output/homogeneity_report.h"

namespace lagfit {

namespace {

// Builds the whole JSON document of a fit in one pass over a FitResult. jsonDocument opens one
// outer object and writes the sections in a fixed order, taking totals and row facts from the
// tallies and estimates that the result points to, so both pointers must be set. The matrix
// template writes a row-major vector of states * states values as nested arrays: with 3 states,
// the entry from index 1 to index 2 is values[5]. With no states it writes an empty array.
template <typename Value>
void matrix(cli::JsonWriter& json, const std::vector<Value>& values, std::size_t states) {
  json.beginArray();
  for (std::size_t from = 0; from < states; ++from) {
    json.beginArray(cli::JsonLayout::ONE_LINE);
    for (std::size_t to = 0; to < states; ++to) {
      // The element type picks the writer call at compile time: vectors of double go out as
      // numbers, and the counts go out as integers.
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

// REFUSE leaves the switch and shares the final return, so an enumerator added without a case of
// its own would also be written as "refuse".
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

}  // namespace

std::string jsonDocument(const FitResult& result) {
  const Tallies& tallies = *result.tallies;
  const Estimates& estimates = *result.estimates;
  const std::size_t states = estimates.states;
  std::string text;
  cli::JsonWriter json(text);
  json.beginObject();
  json.key("input");
  json.beginObject();
  json.key("file");
  json.string(result.inputName);
  json.key("count_tables");
  json.boolean(!tallies.holdsSequences());
  // Count tables carry no sequences, so these three totals become null instead of a 0 that would
  // read as a real count. The braced list compiles only while the three pairs have the same type.
  for (const auto& [key, value] :
       {std::pair{"sequences", tallies.sequences}, std::pair{"observations", tallies.observations},
        std::pair{"missing_values", tallies.missingValues}}) {
    json.key(key);
    if (tallies.holdsSequences()) {
      json.integer(static_cast<std::int64_t>(value));
    } else {
      json.null();
    }
  }
  json.key("transitions");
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
    // States are indexed from 0 in the vectors but numbered from 1 in the document, so index 0 is
    // written as state 1.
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
  // The method's name follows the prior: 0.5 gives the Beta wording, 0 the Clopper-Pearson one.
  json.string(result.prior > 0.0 ? "equal-tailed Beta credible interval (symmetric Dirichlet prior)"
                                 : "Clopper-Pearson (exact binomial)");
  json.key("confidence");
  json.number(result.confidence);
  json.key("lower");
  matrix(json, estimates.lower, states);
  json.key("upper");
  matrix(json, estimates.upper, states);
  json.endObject();
  // These calls belong here, while the outermost object is still open, because
  // writeHomogeneityMembers writes its own key straight into it.
  writeCheckMembers(json, result);
  writeHomogeneityMembers(json, result);
  json.key("files");
  json.beginObject();
  json.key("transition_matrix");
  json.string(result.transitionFile);
  json.key("lags");
  json.integer(static_cast<std::int64_t>(result.lags));
  json.key("labels");
  // A file that was not asked for keeps its key with null, so a reader finds the same keys after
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
