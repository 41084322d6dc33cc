// The run: read the matrix, analyse it, print. A matrix that cannot be
// analysed (no states, or not stochastic) is something wrong with the file,
// so it is reported even under --quiet and makes the status 1.
#include "check/check_run.h"

#include <string>
#include <variant>

#include "check/chain_analysis.h"
#include "check/plain_matrix_file.h"
#include "check/settling_report.h"

namespace lagcheck {

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  const auto read = readPlainMatrixFile(options.inputPath);
  if (const auto* problem = std::get_if<std::string>(&read)) {
    err << "lagcheck: " << *problem << '\n';
    return STATUS_WARNINGS;
  }
  const auto& file = std::get<PlainMatrixFile>(read);
  const ChainAnalysis analysis = analyseChain(file.matrix, file.lagCount, options.settings);
  const bool somethingWrong = !analysis.analysed();
  if (!options.quiet || somethingWrong) out << formatSettlingReport(analysis);
  return somethingWrong ? STATUS_WARNINGS : STATUS_CLEAN;
}

}  // namespace lagcheck
