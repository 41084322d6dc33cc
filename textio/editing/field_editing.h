// The characters of one output field: Iw.m for integers and Fw.d for reals,
// through the 17-digit decimal form of a double (decimal_string.h). Pure
// functions: no state, no error, no allocation. A value that does not fit is
// shown as asterisks.
#pragma once

#include <cstdint>

namespace textio {

// Writes exactly width characters to field.
void formatIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits, char* field);

// Writes exactly width characters to field.
void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

}  // namespace textio
