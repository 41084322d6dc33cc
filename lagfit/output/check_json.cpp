// Every test object has the same members, so that a reader can take them
// alike; the combined test has no degrees of freedom and no cells.
#include "lagfit/output/check_json.h"

namespace lagfit {

namespace {

// Writes the "markov_check" member by handing one JsonWriter down through small helpers, so the
// members appear in the order of the calls. Each key must be followed by exactly one value, which
// is why absent numbers, texts and objects are written as null and not left out. Some helpers open
// and close their own object, while test() and pMembers() write bare members into an object the
// caller has already opened. writeCheckMembers() is the entry for the whole member,
// writeTestMembers() for a single test.
void optionalNumber(cli::JsonWriter& json, const char* key, const std::optional<double>& value) {
  json.key(key);
  // This asks whether a number is present, not whether it is nonzero: a p-value of 0 is written as
  // 0, and only a missing one as null.
  if (value) {
    json.number(*value);
  } else {
    json.null();
  }
}

// An empty text means there is nothing to say, such as no reason for withholding a p-value, and
// becomes null, so a reader never meets "".
void optionalText(cli::JsonWriter& json, const char* key, const std::string& text) {
  json.key(key);
  if (text.empty()) {
    json.null();
  } else {
    json.string(text);
  }
}

// Shared by test() and combined(), so that p-values and the reasons for withholding them have the
// same keys in both. An object must be open.
void pMembers(cli::JsonWriter& json, const CheckedTest& test) {
  optionalNumber(json, "p_chi_square", test.chiSquare.value);
  optionalText(json, "p_chi_square_withheld", test.chiSquare.withheld);
  optionalNumber(json, "p_bootstrap", test.bootstrap.value);
  optionalText(json, "p_bootstrap_withheld", test.bootstrap.withheld);
  json.key("simulations");
  json.integer(static_cast<std::int64_t>(test.bootstrap.simulations));
}

// Writes no braces of its own, so a caller can put members before these, as the loop over the lags
// does with "lag". The statistic and the degrees of freedom are written even for an untestable
// test, so "testable" has to be read first.
void test(cli::JsonWriter& json, const CheckedTest& checked) {
  const LikelihoodRatio& ratio = checked.ratio;
  json.key("testable");
  json.boolean(checked.testable());
  optionalText(json, "reason", checked.untestable);
  json.key("statistic");
  json.number(ratio.statistic);
  json.key("degrees_of_freedom");
  json.integer(ratio.degreesOfFreedom);
  pMembers(json, checked);
  json.key("cells");
  json.integer(static_cast<std::int64_t>(ratio.cells));
  json.key("cells_expected_below_5");
  json.integer(static_cast<std::int64_t>(ratio.cellsBelowFive));
  json.key("smallest_expected");
  // Without cells there is no smallest expected count, so null stands in place of a number that
  // would mean nothing.
  if (ratio.cells > 0) {
    json.number(ratio.smallestExpected);
  } else {
    json.null();
  }
  json.key("too_sparse_for_chi_square");
  json.boolean(ratio.sparse);
}

void combined(cli::JsonWriter& json, const MarkovCheck& check) {
  json.key("combined");
  // The key is already written here, so null has to follow before the early return.
  if (!check.hasCombined) {
    json.null();
    return;
  }
  json.beginObject();
  json.key("testable");
  json.boolean(check.combined.testable());
  optionalText(json, "reason", check.combined.untestable);
  json.key("statistic");
  json.number(check.combined.ratio.statistic);
  json.key("sums_lags");
  json.beginArray(cli::JsonLayout::ONE_LINE);
  // These are the lag numbers themselves, not indexes into check.lags, and are written as they
  // stand.
  for (const std::size_t lag : check.combinedLags) json.integer(static_cast<std::int64_t>(lag));
  json.endArray();
  json.key("sums_second_order_vs_first_order");
  json.boolean(check.combinedHasOrder);
  pMembers(json, check.combined);
  json.key("rejected_at_5_percent");
  // A p-value equal to the level rejects: at a level of 0.05, 0.05 gives true and 0.051 gives
  // false. Without a bootstrap p-value the answer is null, not false.
  if (check.combined.bootstrap.value) {
    json.boolean(*check.combined.bootstrap.value <= check.level);
  } else {
    json.null();
  }
  json.endObject();
}

// A length that was not set gives null under its key. Otherwise the object is written in full,
// even when "shortened" is false.
void simulatedLength(cli::JsonWriter& json, const char* key, const std::optional<SimulatedLength>& length) {
  json.key(key);
  if (!length) {
    json.null();
    return;
  }
  json.beginObject(cli::JsonLayout::ONE_LINE);
  json.key("transitions");
  json.integer(static_cast<std::int64_t>(length->transitions));
  json.key("data_transitions");
  json.integer(static_cast<std::int64_t>(length->dataTransitions));
  json.key("shortened");
  json.boolean(length->shortened());
  json.key("divisor");
  json.integer(static_cast<std::int64_t>(length->divisor));
  json.key("shortened_stretches");
  json.integer(static_cast<std::int64_t>(length->shortenedStretches));
  json.key("sampled_stretches");
  json.integer(static_cast<std::int64_t>(length->sampledStretches));
  json.key("kept_whole");
  json.integer(static_cast<std::int64_t>(length->keptWhole));
  json.endObject();
}

// The length of each bootstrap's data sets, and the rule that chose it.
void simulatedData(cli::JsonWriter& json, const MarkovCheck& check) {
  json.key("simulated_data_sets");
  json.beginObject();
  json.key("rule");
  // The first sentence refers to the sibling key "fewest_expected" by name, so renaming that key
  // means changing this text too. It states the rule in force; whether a bootstrap's data were in
  // fact shortened is told by "shortened" in the two objects below.
  json.string(check.shortening.shorten
                  ? "shorter, of the data's shape, where every informed cell of the tests simulated still expects "
                    "at least fewest_expected counts"
                  : "the data's own length");
  json.key("fewest_expected");
  json.number(check.shortening.fewest);
  json.key("fewest_transitions");
  json.integer(static_cast<std::int64_t>(check.shortening.fewestTransitions));
  simulatedLength(json, "chain", check.chainLength);
  simulatedLength(json, "independence", check.independenceLength);
  json.endObject();
}

// Returns nullptr for NONE, which verdict() turns into null. The switch has no default, so a
// compiler that warns of unhandled enumerators can point here when a basis is added.
const char* basisName(VerdictBasis basis) {
  switch (basis) {
    case VerdictBasis::COMBINED:
      return "combined";
    case VerdictBasis::ORDER:
      return "second_order_vs_first_order";
    case VerdictBasis::NONE:
      break;
  }
  return nullptr;
}

void verdict(cli::JsonWriter& json, const MarkovCheck& check) {
  json.key("verdict");
  json.beginObject();
  json.key("level");
  json.number(check.level);
  json.key("rests_on");
  if (const char* name = basisName(check.verdictBasis)) {
    json.string(name);
  } else {
    json.null();
  }
  json.key("rejected");
  // Presence is tested first and the value read after: a verdict of "not rejected" is written as
  // false, and null means that there is no verdict.
  if (check.rejected) {
    json.boolean(*check.rejected);
  } else {
    json.null();
  }
  optionalText(json, "reason", check.noVerdict);
  json.endObject();
}

}  // namespace

void writeCheckMembers(cli::JsonWriter& json, const FitResult& result) {
  // The check is dereferenced untested, so a caller must make sure that the result holds one.
  const MarkovCheck& check = *result.check;
  json.key("markov_check");
  json.beginObject();
  json.key("bootstrap");
  json.string(check.bootstrap == BootstrapMode::AUTOMATIC ? "auto" : "fixed");
  json.key("simulations");
  json.integer(static_cast<std::int64_t>(check.chainSimulations));
  json.key("independence_simulations");
  json.integer(static_cast<std::int64_t>(check.independenceSimulations));
  json.key("stopping");
  // The stopping rule belongs to the automatic mode alone; with a fixed number of simulations the
  // member is null.
  if (check.bootstrap == BootstrapMode::AUTOMATIC) {
    json.beginObject(cli::JsonLayout::ONE_LINE);
    json.key("rule");
    json.string("Besag-Clifford");
    json.key("exceedances");
    json.integer(static_cast<std::int64_t>(STOPPING_EXCEEDANCES));
    json.key("most_simulations");
    json.integer(static_cast<std::int64_t>(MOST_AUTOMATIC_SIMULATIONS));
    json.endObject();
  } else {
    json.null();
  }
  json.key("seed");
  json.integer(static_cast<std::int64_t>(result.seed));
  simulatedData(json, check);
  json.key("sparse_rule");
  json.string("Cochran: an expected count below 1, or more than a fifth below 5");
  json.key("lags");
  json.beginArray();
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    json.beginObject();
    json.key("lag");
    // The tests start at lag 2, so lags[0] is written as lag 2 and lags[3] as lag 5.
    json.integer(static_cast<std::int64_t>(index + 2));
    test(json, check.lags[index]);
    json.endObject();
  }
  json.endArray();
  json.key("second_order_vs_first_order");
  json.beginObject();
  test(json, check.order);
  json.endObject();
  json.key("independence_vs_first_order");
  json.beginObject();
  test(json, check.independence);
  json.endObject();
  combined(json, check);
  verdict(json, check);
  json.endObject();
}

// Makes the file-local test() available to other writers; the caller opens and closes the object
// around it.
void writeTestMembers(cli::JsonWriter& json, const CheckedTest& checked) { test(json, checked); }

}  // namespace lagfit
