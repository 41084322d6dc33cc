// Up to WHOLE_MATRIX_STATE_COUNT states h is shown whole; beyond, only the
// chances of a return to the transient states, which are the entries
// neither 0 nor 1 of a state's own column that say most. An irreducible
// chain reaches everything, and says so.
#include "lagcheck/report/reach_report.h"

#include <vector>

#include "lagcheck/report/table_text.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {

// Puts results already held in ChainAnalysis into words and tables; nothing is computed here
// beyond choosing which entries to print. The hitting section takes the shortest form that still
// tells the whole: one sentence for an irreducible chain, the full matrix for a small one, and for
// a larger one a sentence when no state is transient or else a digest of the diagonal. The
// committor section is independent of it and gives one line per state.
std::string formatHitting(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  std::string out = "Hitting probabilities\n";
  out += "  h(i,j): the chance that the chain started in i ever stands on j, at a step\n";
  out += "  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.\n";
  if (analysis.structure.irreducible()) {
    return out + "  The chain is irreducible: from every state it reaches every state, with\n  chance 1.\n";
  }
  if (analysis.order <= WHOLE_MATRIX_STATE_COUNT) {
    std::vector<std::size_t> all(analysis.order);
    for (std::size_t state = 0; state < analysis.order; ++state) all[state] = state;
    return out + formatStateMatrix(labels, all, rowsOf(analysis.hitting.entries, analysis.order), digits);
  }
  const std::vector<std::size_t>& transient = analysis.absorption.transientStates;
  if (transient.empty()) return out + "  Every state is recurrent: h(i,j) is 1 inside each closed class, 0 outside.\n";
  std::vector<double> returns;
  returns.reserve(transient.size());
  // returns runs parallel to transient, so position at in the digest must be mapped back through
  // transient[at] before a state can be named.
  for (std::size_t state : transient) returns.push_back(analysis.hitting(state, state));
  return out + "  The chance of a return to a transient state (the rows in full are in --json):\n    " +
         extremesText(returns, digits, [&](std::size_t at) { return "to " + labels.reference(transient[at]); }) + "\n";
}

std::string formatCommittor(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  const CommittorSets& sets = *analysis.settings.committor;
  std::string out = "Committor from A = " + stateListText(sets.from) + " to B = " + stateListText(sets.to) + "\n";
  out += "  q(i): the chance that the chain started in i reaches B before A; 0 on A,\n";
  out += "  1 on B.\n";
  // The second alignment flag belongs to the name column when there are names and to q when there
  // are none, which is why it equals labels.named().
  TextTable table{{"state"}, {}, {false, labels.named()}};
  if (labels.named()) table.heading.push_back("name");
  table.heading.push_back("q");
  for (std::size_t state = 0; state < analysis.order; ++state) {
    std::vector<std::string> row{StateNaming::number(state)};
    if (labels.named()) row.push_back(labels.shortName(state));
    row.push_back(significantText(analysis.committor[state], digits));
    table.rows.push_back(std::move(row));
  }
  return out + formatTextTable(table);
}

}  // namespace lagcheck
