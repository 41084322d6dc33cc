// A table read from its file, or from standard input for "-", as a stream:
// the bytes go to the reader a block at a time, and it stops reading where
// the table leaves lagtable's layout. A file that cannot be opened or read
// is a cli::RunFailure with the companions' message ("cannot open NAME:
// REASON"); a table that leaves the layout is a TableFormatError.
#pragma once

#include <istream>
#include <string>

#include "lagplot/reading/lag_table.h"

namespace lagplot {

LagTable readTableFile(const std::string& path, std::istream& standardInput);

}  // namespace lagplot
