// The exact conversion of a decimal text to the nearest double, ties to
// even, by integer arithmetic on every significant digit. It is the
// fallback of convertReal and, callable on its own, the reference the fast
// paths are tested against.
#pragma once

#include <cstddef>

#include "textio/reading/decimal_text.h"
#include "textio/reading/number_conversion.h"

namespace textio {

// The value and all four flags for a scanned text.
RealConversion convertDecimalExactly(const DecimalText& decimal);

// convertReal without its fast paths. Tests only: the reference of the fast
// paths.
RealConversion convertRealExactly(const char* text, std::size_t length);

}  // namespace textio
