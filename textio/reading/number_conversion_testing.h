// The exact reference of the real conversion, for tests, benchmarks and fuzz
// targets: the program converts through convertReal, whose fast paths must
// agree with it on every text.
#pragma once

#include <cstddef>

#include "textio/reading/number_conversion.h"

namespace textio {

// convertReal without its fast paths.
RealConversion convertRealExactly(const char* text, std::size_t length);

}  // namespace textio
