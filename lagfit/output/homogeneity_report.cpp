// A group is named by its --by value, quoted as labels are in messages, or
// by the number of its part; a long list of groups is cut in the report and
// whole in the JSON.
#include "lagfit/output/homogeneity_report.h"

#include "lagfit/input/label_text.h"
#include "lagfit/output/check_json.h"
#include "lagfit/output/report_numbers.h"

namespace lagfit {

namespace {

// Renders the homogeneity test twice from the same HomogeneityTest: as a section of report text
// and as one JSON member. Both functions first look at the pointer in the result, which is null
// when the test was not run. The report function then goes from the groups to the statistic, the
// p-values, the differing rows and the verdict, and returns early where a step has nothing to rest
// on. The JSON function writes the groups in full, while the report stops after GROUPS_SHOWN of
// them.
constexpr std::size_t GROUPS_SHOWN = 10;

// Only --by values are quoted as labels; otherwise the stored name follows the word "part", as in
// "part 2".
std::string groupName(const HomogeneityTest& test, std::size_t group) {
  return test.grouping == Grouping::BY ? labelInMessage(test.groups[group]) : "part " + test.groups[group];
}

// Gives "0.0312" for a p-value without simulations, "0.0312 (999 data sets)" for one with them,
// and "- (reason)" when the value was withheld.
std::string pText(const PValue& p) {
  return p.value ? fixedDecimals(*p.value, 4) +
                       (p.simulations > 0 ? " (" + std::to_string(p.simulations) + " data sets)" : "")
                 : "- (" + p.withheld + ")";
}

}  // namespace

void appendHomogeneitySection(std::string& text, const FitResult& result) {
  if (result.homogeneity == nullptr) return;
  const HomogeneityTest& homogeneity = *result.homogeneity;
  const CheckedTest& test = homogeneity.test;
  const bool byGroups = homogeneity.grouping == Grouping::BY;
  const std::size_t groups = homogeneity.groups.size();
  text += byGroups ? "Homogeneity: do the " + std::to_string(groups) + " groups of --by share one transition matrix?\n"
                   : "Homogeneity over time: do the " + std::to_string(groups) +
                         " consecutive parts of each sequence share one transition matrix?\n";
  text += "  transitions:";
  for (std::size_t group = 0; group < groups && group < GROUPS_SHOWN; ++group) {
    text += std::string(group == 0 ? " " : ", ") + groupName(homogeneity, group) + " " +
            std::to_string(homogeneity.transitions[group]);
  }
  // With 12 groups the line lists 10 and ends in "(2 more in --json)"; with exactly 10 nothing is
  // added.
  if (groups > GROUPS_SHOWN) text += ", ... (" + std::to_string(groups - GROUPS_SHOWN) + " more in --json)";
  text += "\n";
  // Leaves before the ratio, the p-values or the verdict are read, and still ends the section with
  // its blank line.
  if (!test.testable()) {
    text += "  not testable: " + test.untestable + "\n\n";
    return;
  }
  text += "  G " + fixedDecimals(test.ratio.statistic, 4) + ", df " + std::to_string(test.ratio.degreesOfFreedom) +
          " (the informed cells: each row, the groups that leave it and the states it is left to)\n";
  text += "  p chi-square " + pText(test.chiSquare) + "\n";
  text += "  p bootstrap " + pText(test.bootstrap) + "\n";
  if (homogeneity.rowsThatDiffer.empty()) {
    text += "  No row's G exceeds its degrees of freedom.\n";
  } else {
    text += "  The rows that differ most (G above its df):\n";
    for (const RowDifference& row : homogeneity.rowsThatDiffer) {
      text += "    state " + std::to_string(row.state + 1) + " (" + labelAsShown(result.labels[row.state]) + "): G " +
              fixedDecimals(row.statistic, 4) + ", df " + std::to_string(row.degreesOfFreedom) + ", most in " +
              groupName(homogeneity, row.mostIn) + "\n";
    }
  }
  // The optional is empty when no p-value could decide, which is a different outcome from "do not
  // reject"; it has to be tested before it is dereferenced below.
  if (!homogeneity.rejected) {
    text += "  No verdict: no p-value holds.\n\n";
    return;
  }
  // The bootstrap p is quoted whenever it exists, otherwise the chi-square p. A verdict therefore
  // needs at least one of the two to hold a value. The decision itself is taken from rejected and
  // not recomputed here.
  const bool bootstrapped = test.bootstrap.value.has_value();
  text += std::string("  At the 5% level, the data ") + (*homogeneity.rejected ? "reject" : "do not reject") +
          " one matrix for all " + (byGroups ? "groups" : "parts") + " (" +
          (bootstrapped ? "bootstrap" : "chi-square") +
          " p = " + fixedDecimals(bootstrapped ? *test.bootstrap.value : *test.chiSquare.value, 4) + ").\n\n";
}

void writeHomogeneityMembers(cli::JsonWriter& json, const FitResult& result) {
  json.key("homogeneity");
  // The key is already written at this point, so the null completes the member.
  if (result.homogeneity == nullptr) {
    json.null();
    return;
  }
  const HomogeneityTest& homogeneity = *result.homogeneity;
  json.beginObject();
  json.key("by");
  json.string(homogeneity.grouping == Grouping::BY ? "groups" : "windows");
  json.key("groups");
  json.beginArray();
  for (std::size_t group = 0; group < homogeneity.groups.size(); ++group) {
    json.beginObject(cli::JsonLayout::ONE_LINE);
    json.key("name");
    // The stored name goes out as it is, without the quoting or the "part" prefix that groupName
    // adds in the report.
    json.string(homogeneity.groups[group]);
    json.key("transitions");
    json.integer(static_cast<std::int64_t>(homogeneity.transitions[group]));
    json.endObject();
  }
  json.endArray();
  writeTestMembers(json, homogeneity.test);
  json.key("rows_that_differ");
  json.beginArray();
  for (const RowDifference& row : homogeneity.rowsThatDiffer) {
    json.beginObject(cli::JsonLayout::ONE_LINE);
    json.key("state");
    json.integer(static_cast<std::int64_t>(row.state + 1));
    json.key("statistic");
    json.number(row.statistic);
    json.key("degrees_of_freedom");
    json.integer(row.degreesOfFreedom);
    json.key("most_in");
    // mostIn is an index into groups, so this name matches one in the groups array above.
    json.string(homogeneity.groups[row.mostIn]);
    json.endObject();
  }
  json.endArray();
  json.key("rejected_at_5_percent");
  if (homogeneity.rejected) {
    json.boolean(*homogeneity.rejected);
  } else {
    json.null();
  }
  json.endObject();
}

}  // namespace lagfit
