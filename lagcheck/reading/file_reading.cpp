// The observer keeps copies of what it is told; the reading itself is
// lagtable's procedure, unchanged.
#include "lagcheck/reading/file_reading.h"

#include <memory>
#include <string_view>

#include "lagcheck/reading/read_only_platform.h"
#include "lagtable/transition_file.h"
#include "lagtable/transition_matrix.h"
#include "runtime/run_time_error.h"

namespace lagcheck {
namespace {

struct Observation {
  std::vector<StatementSeen> statements;
  bool statementOpen = false;
};

void noteItem(void* context, const textio::ItemRead& item) {
  auto& seen = *static_cast<Observation*>(context);
  if (!seen.statementOpen) {
    seen.statements.emplace_back();
    seen.statementOpen = true;
  }
  seen.statements.back().items.push_back({item.receipt, std::string(item.text), item.line, item.column});
}

void noteEnd(void* context, const textio::StatementEnd& end) {
  auto& seen = *static_cast<Observation*>(context);
  // A statement without items cannot come from this reading, but would still
  // be a statement.
  if (!seen.statementOpen) seen.statements.emplace_back();
  seen.statements.back().end = end;
  seen.statementOpen = false;
}

// Installs the observer for the reading and removes it however it ends.
class InstalledObserver {
 public:
  explicit InstalledObserver(const textio::ReadObserver& observer) { textio::observeListReads(&observer); }
  ~InstalledObserver() { textio::observeListReads(nullptr); }
  InstalledObserver(const InstalledObserver&) = delete;
  InstalledObserver& operator=(const InstalledObserver&) = delete;
};

}  // namespace

std::vector<std::string> reportLines(std::string_view report) {
  std::vector<std::string> lines;
  while (!report.empty()) {
    const std::size_t end = report.find("\r\n");
    const std::string_view line = report.substr(0, end);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    report.remove_prefix(end + 2);
  }
  return lines;
}

std::size_t FileReading::rowsRead() const {
  std::size_t count = 0;
  for (std::size_t at = 1; at < statements.size() && statements[at].end; ++at) ++count;
  return count;
}

FileReading readAsLagtable(const std::string& path) {
  Observation seen;
  const textio::ReadObserver observer{noteItem, noteEnd, &seen};
  // Zero at first, as lagtable's static matrix is: an entry that receives
  // no value keeps 0.
  const auto tpm = std::make_unique<lagtable::TransitionMatrix>();
  std::int32_t stateCount = 0;
  std::int32_t lagCount = 0;
  ReadOnlyRun run;
  {
    const InstalledObserver installed(observer);
    run = runReadOnly(path, [&] { lagtable::readTransitionFile(stateCount, lagCount, *tpm); });
  }
  FileReading reading;
  reading.statements = std::move(seen.statements);
  reading.stateCount = stateCount;
  reading.lagCount = lagCount;
  if (run.endStatus) {
    reading.failed = true;
    reading.failureReport = reportLines(run.standardError);
    reading.failure = runtime::raisedRunTimeError();
  }
  if (stateCount >= 1 && stateCount <= lagtable::MAX_STATES) {
    const auto order = static_cast<std::size_t>(stateCount);
    reading.matrix = zeroMatrix(order);
    for (std::size_t i = 0; i < order; ++i) {
      for (std::size_t j = 0; j < order; ++j) {
        reading.matrix(i, j) = tpm->at(static_cast<std::int32_t>(i) + 1, static_cast<std::int32_t>(j) + 1);
      }
    }
  }
  return reading;
}

}  // namespace lagcheck
