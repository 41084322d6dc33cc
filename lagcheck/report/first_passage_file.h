// The first-passage table (first_passage.h) as a file in exactly the
// layout of lagtable's Dravolin.TXT (lagtable/table_layout.h): the header
// of the labels p(i,j), then one record for each lag from 0 to NLAG with
// the lag in I3 and the N·N values row by row in F7.4, every field edited
// by lagtable's own editing, each record ended by CR LF. Lag 0 is 0
// throughout: a passage takes one step at least. lagplot reads and draws
// it as it does lagtable's table.
#pragma once

#include <functional>
#include <string_view>

#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// The table of the chain for lags 0 to lagCount, a record at a time.
void writeFirstPassageTable(const SquareMatrix& chain, int lagCount,
                            const std::function<void(std::string_view)>& write);

}  // namespace lagcheck
