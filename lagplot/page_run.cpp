// Where the limits come from, and the choices of the page from the options.
#include "lagplot/page_run.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "cli/errors.h"
#include "cli/streams.h"
#include "lagplot/chain/chain_limits.h"
#include "lagplot/chain/matrix_file.h"
#include "lagplot/views/page_view.h"
#include "lagtable/table_layout.h"

namespace lagplot {
namespace {

// The limits of the table's chain, or why there are none.
std::optional<ChainLimits> limitsFor(const Options& options, const LagTable& table, std::string& withoutLimits) {
  const std::string tableName = cli::inputName(options.tablePath);
  if (options.transitionPath) {
    LimitsLookup lookup = limitsOfChain(readMatrixFile(*options.transitionPath), table, tableName);
    if (!lookup.limits) throw cli::RunFailure(lookup.problem);
    return lookup.limits;
  }
  if (options.tablePath == cli::STANDARD_INPUT_OPERAND) {
    withoutLimits = "the table comes from standard input, and --tpm names no TPM.TXT for it";
    return std::nullopt;
  }
  const std::string beside = (std::filesystem::path(options.tablePath).parent_path() / lagtable::INPUT_FILE).string();
  std::error_code error;
  if (!std::filesystem::is_regular_file(beside, error)) {
    withoutLimits = "there is no " + beside + " beside the table, and --tpm names none";
    return std::nullopt;
  }
  LimitsLookup lookup = limitsOfChain(readMatrixFile(beside), table, tableName);
  if (!lookup.limits) withoutLimits = lookup.problem;
  return lookup.limits;
}

}  // namespace

void writePageOf(const Options& options, const LagTable& table, const LagTable* observed, const StateNames& names,
                 std::string& out) {
  PageChoices choices;
  choices.scale = options.scale;
  choices.lags = chosenLags(options, table);
  // Past a grid's states the curves of a row crowd about 1/N, and lag 0,
  // where the row is 1 once and 0 elsewhere, would squeeze them flat.
  if (!options.lags && table.stateCount > MAX_GRID_STATES && table.lastLag() >= 2) choices.lags.first = 1;
  choices.tableName = cli::inputName(options.tablePath);
  choices.observed = observed;
  if (options.observedPath) choices.observedName = cli::inputName(*options.observedPath);
  choices.names = &names;
  const std::optional<ChainLimits> limits = limitsFor(options, table, choices.withoutLimits);
  if (limits) choices.limits = &*limits;
  writePage(table, choices, out);
}

}  // namespace lagplot
