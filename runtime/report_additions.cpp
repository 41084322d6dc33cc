// The report hook of the statement in progress.
#include "runtime/report_additions.h"

namespace runtime {

namespace {
StatementReportHook hookInProgress = nullptr;
}  // namespace

void setStatementReportHook(StatementReportHook hook) { hookInProgress = hook; }
StatementReportHook statementReportHook() { return hookInProgress; }

}  // namespace runtime
