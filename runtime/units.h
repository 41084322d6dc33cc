// The unit table: which connection serves each unit number, and the
// operations that connect, find and disconnect units.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/unit_connection.h"

namespace runtime {

// Room for 64 connections less the three standard channels, which need no
// slot of their own.
inline constexpr int UNIT_SLOTS = 61;

struct UnitSlot {
  std::int32_t unitNumber = 0;
  UnitConnection* connection = nullptr;  // null: the slot is free
};

// The slots in the order opens fill them, and the console connection on the
// standard input, which serves unit 5 while no slot holds it.
struct UnitTable {
  UnitSlot slots[UNIT_SLOTS];
  UnitConnection consoleInput;
};

// Frees every slot and makes the console connection, named "CON".
void prepareUnits();

// The table as it stands, for inspection.
const UnitTable& unitTable();

// The connection serving the unit, or null. Makes its file name the one a
// report of the statement shows; when the statement in progress is a read,
// it ends the writing state of the connection.
UnitConnection* findUnit(std::int32_t unit);

// Connects the unit to the named file. The status is null (none given) or
// "UNKNOWN": both use an existing file and create a missing one.
void openUnit(std::int32_t unit, std::string_view fileName, const char* status);

// Writes out what is buffered, closes the file and frees the unit.
void closeUnit(std::int32_t unit);

// Closes every connection still held, in table order.
void closeAllUnits();

}  // namespace runtime
