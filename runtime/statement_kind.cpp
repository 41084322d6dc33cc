// The statement kind and file name that label run-time error reports.
#include "runtime/statement_kind.h"

namespace runtime {

namespace {
StatementKind kindInProgress = StatementKind::NONE;
std::string_view fileInProgress;
}  // namespace

void setStatementKind(StatementKind kind) { kindInProgress = kind; }
StatementKind currentStatementKind() { return kindInProgress; }

void setStatementFile(std::string_view fileName) { fileInProgress = fileName; }
std::string_view currentStatementFile() { return fileInProgress; }

}  // namespace runtime
