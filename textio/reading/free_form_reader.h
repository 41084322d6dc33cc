// Read statements without a format: values separated by blanks, commas,
// slashes and record ends, with r*c repeats and null values. A statement is
// beginListRead, one readInteger or readReal per item, then endRead.
//
// A report about a value ends with where the value stands in the file,
// "(line L, column C)": L counts the records from 1, C the bytes of that
// record from 1 (a tab is one column). The position is that of the value's
// first character, wherever the buffer was refilled and however long the
// value is. For r*c it is that of c (a second repeat count, "2*3*5", is c's
// fault), and for a fault of the count r (0, missing, too large, not an
// integer) that of r; the copies a repeat hands out have the position of the
// repeated text; a quoted or parenthesised value is placed at its opening
// quote or parenthesis. An end of file has no position: the statement's
// naming says what was left unread instead.
#pragma once

#include <cstdint>

#include "runtime/report_text.h"

namespace textio {

// The longest value text a statement keeps, as long as the longest file name
// (runtime::FILE_NAME_CAPACITY); a longer value is rejected when converted.
inline constexpr std::int32_t TOKEN_CAPACITY = 259;

// How the reports of a statement name its items. The reader asks only when
// it raises a report; either function may be null.
struct ItemNaming {
  // Names the item at index (from 0), as the report's lead: "row 2, value 2".
  void (*nameItem)(const void* context, std::int32_t index, runtime::ReportText& out) = nullptr;
  // Says what the statement leaves unread when the input ends while the item
  // at index is read: "row 2 needs 2 values, 1 was read".
  void (*nameShortfall)(const void* context, std::int32_t index, runtime::ReportText& out) = nullptr;
  const void* context = nullptr;
};

// The naming, if given, must stay valid until endRead.
void beginListRead(std::int32_t unit, const ItemNaming* naming = nullptr);
// An item that receives no value (null value, slash) keeps its contents.
void readInteger(std::int32_t& destination);
void readReal(double& destination);
void endRead();

}  // namespace textio
