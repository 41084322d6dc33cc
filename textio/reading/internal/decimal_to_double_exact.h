// The exact conversion of a decimal text to the nearest double, ties to
// even, by integer arithmetic on every significant digit: the fallback of
// convertReal, and (as convertRealExactly, number_conversion_testing.h) the
// reference its fast paths are tested against.
#pragma once

#include "textio/reading/internal/decimal_text.h"
#include "textio/reading/number_conversion.h"

namespace textio {

// The value and all four flags for a scanned text.
RealConversion convertDecimalExactly(const DecimalText& decimal);

}  // namespace textio
