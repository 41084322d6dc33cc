// The exit statuses of every companion program, one vocabulary for all of
// them: 0 when the run did what was asked (for a checker: found nothing),
// 1 when it has findings to report or failed (an input it cannot read, an
// output it cannot write), 2 when the command line cannot be carried out.
#pragma once

namespace cli {

inline constexpr int STATUS_SUCCESS = 0;
inline constexpr int STATUS_FAILURE = 1;  // findings, or a failure of the run
inline constexpr int STATUS_USAGE = 2;

}  // namespace cli
