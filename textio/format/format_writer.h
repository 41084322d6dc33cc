// Write statements driven by a format: beginFormattedWrite compiles the
// format, each item call stores a copy of its value, and endWrite runs the
// whole statement into the unit's records.
#pragma once

#include <cstdint>

#include "textio/format/edited_fields.h"

namespace textio {

void beginFormattedWrite(std::int32_t unit, const char* format);
// The value of the format's run-time marker "^"; the value in effect when
// endWrite runs is the one used. Values last from statement to statement.
void supplyRepeatCount(std::int32_t value);
void writeInteger(std::int32_t value);
// The leading order by order block of a column-major matrix as order·order
// real items, row by row: the items that writeReal would add for elements
// (1,1), (1,2), ..., (1,order), (2,1), ... in turn, edited straight from the
// matrix, which must stay as it is until endWrite. Nothing for an order
// below 1. The fields of the block may come edited already (edited.text of
// order·order fields, which must stay as it is until endWrite).
void writeMatrixRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order, EditedFields edited = {});
void endWrite();

}  // namespace textio
