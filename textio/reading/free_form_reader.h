// Read statements without a format: values separated by blanks, commas,
// slashes and record ends, with r*c repeats and null values. A statement is
// beginListRead, one readInteger or readReal per item, then endRead.
#pragma once

#include <cstdint>

namespace textio {

// The longest value text a statement keeps, as long as the longest file name
// (runtime::FILE_NAME_CAPACITY); a longer value is rejected when converted.
inline constexpr std::int32_t TOKEN_CAPACITY = 259;

void beginListRead(std::int32_t unit);
// An item that receives no value (null value, slash) keeps its contents.
void readInteger(std::int32_t& destination);
void readReal(double& destination);
void endRead();

}  // namespace textio
