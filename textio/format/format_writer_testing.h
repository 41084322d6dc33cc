// The calls of a write statement that the program never makes, for tests,
// benchmarks and fuzz targets: formats with several run-time markers, and
// reals given one by one. The program's formats have one marker, and it
// gives its reals as matrix blocks (writeMatrixRows), whose records must be
// those of the same reals given one by one.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "textio/format/format_writer.h"

namespace textio {

// One value per marker of the format, in text order.
void supplyRepeatCount(std::initializer_list<std::int32_t> values);

void writeReal(double value);

}  // namespace textio
