// Runs of Fw.d fields, one after another: the entry the writer edits a run
// of reals through. Each field is exactly the characters formatFixedField
// gives for its value; the run picks how it is edited, which for F7.4, the
// field of every probability, is the fastest run kernel the processor has.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// count fields of width characters each, for values[0] to values[count - 1].
void formatFixedFields(const double* values, std::size_t count, std::int32_t width, std::int32_t fractionDigits,
                       char* fields);

// The same for count elements of the leading order by order block of a
// column-major matrix, taken row by row from item `first` on: item q is
// element (q / order, q % order), counted from 0.
void formatFixedFieldsByRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order, std::size_t first,
                             std::size_t count, std::int32_t width, std::int32_t fractionDigits, char* fields);

}  // namespace textio
