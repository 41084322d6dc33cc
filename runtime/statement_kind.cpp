// The statement kind and file name that label run-time error reports.
#include "runtime/statement_kind.h"

#include "runtime/report_additions.h"

namespace runtime {

namespace {
StatementKind kindInProgress = StatementKind::NONE;
std::string_view fileInProgress;
}  // namespace

// A statement that begins its work has added nothing to reports yet.
void setStatementKind(StatementKind kind) {
  kindInProgress = kind;
  setStatementReportHook(nullptr);
}
StatementKind currentStatementKind() { return kindInProgress; }

void setStatementFile(std::string_view fileName) { fileInProgress = fileName; }
std::string_view currentStatementFile() { return fileInProgress; }

}  // namespace runtime
