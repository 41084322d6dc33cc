// The page of a run (--html): the limits looked up for the table, from the
// matrix file named by --tpm or else from the TPM.TXT beside the table,
// and the page written with them. A named file that gives no limits for
// the table ends the run (cli::RunFailure); the one beside the table is
// taken only when it is the table's, and the page says why it shows no
// limits otherwise.
#pragma once

#include <string>

#include "lagplot/plot_options.h"
#include "lagplot/reading/lag_table.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

void writePageOf(const Options& options, const LagTable& table, const LagTable* observed, const StateNames& names,
                 std::string& out);

}  // namespace lagplot
