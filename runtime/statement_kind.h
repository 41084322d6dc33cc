// The kind of statement in progress, and the file it works on. Each operation
// sets them as it begins its work; an error report is labelled with them.
// Setting the kind also clears the report hook of the statement before
// (report_additions.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace runtime {

enum class StatementKind : std::uint8_t { NONE, READ, WRITE, OPEN, CLOSE, MATH };

void setStatementKind(StatementKind kind);
StatementKind currentStatementKind();

// The file name a report shows for READ, WRITE, OPEN and CLOSE. The text must
// stay valid until the next call (it lives in the connection or the open).
void setStatementFile(std::string_view fileName);
std::string_view currentStatementFile();

}  // namespace runtime
