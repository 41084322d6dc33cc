// Write statements driven by a format: beginFormattedWrite compiles the
// format, each item call stores a copy of its value, and endWrite runs the
// whole statement into the unit's records.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace textio {

void beginFormattedWrite(std::int32_t unit, const char* format);
// The value of the format's run-time marker "^"; the value in effect when
// endWrite runs is the one used. Values last from statement to statement.
void supplyRepeatCount(std::int32_t value);
// One value per marker of the format, in text order.
void supplyRepeatCount(std::initializer_list<std::int32_t> values);
void writeInteger(std::int32_t value);
void writeReal(double value);
void endWrite();

}  // namespace textio
