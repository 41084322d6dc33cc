// The unit table: which connection serves each unit number, and the
// operations that connect, find and disconnect units.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/platform/platform.h"
#include "runtime/statement_kind.h"

namespace runtime {

inline constexpr int UNIT_SLOTS = 61;
inline constexpr std::int32_t BUFFER_CAPACITY = 1024;
inline constexpr std::size_t FILE_NAME_CAPACITY = 259;

enum class ConnectionKind : std::uint8_t { CONSOLE, TEXT_FILE };
using platform::AccessMode;

// One connected unit: its file, and the record buffer that passes bytes
// between statements and the file.
struct UnitConnection {
  char fileName[FILE_NAME_CAPACITY + 1] = {};
  std::uint16_t fileNameLength = 0;
  platform::FileHandle handle = platform::NO_HANDLE;
  ConnectionKind kind = ConnectionKind::CONSOLE;
  AccessMode access = AccessMode::READWRITE;
  // Index of the next byte to read or write.
  std::int32_t position = 0;
  // Reading: index of the last valid byte (-1 when empty). Writing: BUFFER_CAPACITY - 1.
  std::int32_t lastIndex = -1;
  // Offset in the file just past the bytes moved between buffer and file.
  std::int64_t fileOffset = 0;
  bool writing = false;
  bool unwrittenData = false;
  bool atEndOfFile = false;
  unsigned char buffer[BUFFER_CAPACITY] = {};

  std::string_view name() const { return {fileName, fileNameLength}; }
};

struct UnitSlot {
  std::int32_t unitNumber = 0;
  UnitConnection* connection = nullptr;  // null: the slot is free
};

struct UnitTable {
  UnitSlot slots[UNIT_SLOTS];
  UnitConnection consoleInput;
  UnitConnection consoleOutput;
};

// Frees every slot and makes the two console connections, named "CON".
void prepareUnits();

// The table as it stands, for inspection.
const UnitTable& unitTable();

// The connection serving the unit, or null. Makes its file name the one a
// report of the statement shows; for a read statement it ends the writing
// state of the connection.
UnitConnection* findUnit(std::int32_t unit, StatementKind kind);

// Connects the unit to the named file. The status is null (none given) or
// "UNKNOWN": both use an existing file and create a missing one.
void openUnit(std::int32_t unit, std::string_view fileName, const char* status);

// Writes out what is buffered, closes the file and frees the unit.
void closeUnit(std::int32_t unit);

// Closes every connection still held, in table order.
void closeAllUnits();

}  // namespace runtime
