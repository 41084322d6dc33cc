// Records: the bytes of a connection's file, read through its buffer up to
// line feeds, and written through it with CR LF after every record. The
// buffer goes to the file in writes of exactly BUFFER_CAPACITY bytes while
// statements run, and once more, with the rest, when the unit is closed.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/unit_connection.h"

namespace runtime {

// Reads the next chunk of the file into the buffer (raising 6500 or 6501).
void refillBuffer(UnitConnection& connection);

// The next byte of the file's data; the data always ends with a line feed.
inline unsigned char nextChar(UnitConnection& connection) {
  if (connection.position > connection.lastIndex) refillBuffer(connection);
  return connection.buffer[connection.position++];
}

// Steps back over the byte nextChar has just returned.
inline void ungetChar(UnitConnection& connection) { --connection.position; }

// Drops bytes up to and including the next line feed. Record ends are
// counted here, and only here: a line feed that nextChar returns is stepped
// back over and skipped, so that the record numbers hold.
void skipRestOfRecord(UnitConnection& connection);

// Where a byte of the data stands: its record and its column in that record
// (every byte one column, a tab too), both from 1.
struct RecordPosition {
  std::int64_t line = 0;
  std::int64_t column = 0;
};

// The position of the byte nextChar returns next.
inline RecordPosition nextCharPosition(const UnitConnection& connection) {
  return {connection.recordNumber, connection.bufferStart + connection.position - connection.recordStart + 1};
}

// Prepares the connection at the start of every write statement: the first
// one waits for the writers' lock of the file, then cuts an existing file at
// the write position.
void beginOutputStatement(UnitConnection& connection);

// Writes any buffered bytes to the file.
void flushUnit(UnitConnection& connection);

// Places pendingBlanks blanks, then the count characters, into the record;
// pendingBlanks is 0 afterwards.
void putCharsSlow(UnitConnection& connection, std::int32_t& pendingBlanks, const char* chars, std::int32_t count);

inline void putChars(UnitConnection& connection, std::int32_t& pendingBlanks, const char* chars, std::int32_t count) {
  const std::int32_t room = connection.lastIndex - connection.position + 1;
  if (pendingBlanks == 0 && count > 0 && count <= room) {
    std::memcpy(connection.buffer + connection.position, chars, static_cast<std::size_t>(count));
    connection.position += count;
    connection.unwrittenData = true;
    return;
  }
  putCharsSlow(connection, pendingBlanks, chars, count);
}

// Room for exactly count characters straight in the record buffer, after the
// pending blanks, when the buffer has room for both: the caller fills it.
// Null when the buffer has not, and the characters must go through putChars.
inline char* claimRecordSpace(UnitConnection& connection, std::int32_t& pendingBlanks, std::int32_t count) {
  const std::int32_t room = connection.lastIndex - connection.position + 1;
  if (count <= 0 || count > room || pendingBlanks > room - count) return nullptr;
  if (pendingBlanks > 0) {
    std::memset(connection.buffer + connection.position, ' ', static_cast<std::size_t>(pendingBlanks));
    connection.position += pendingBlanks;
    pendingBlanks = 0;
  }
  char* space = reinterpret_cast<char*>(connection.buffer + connection.position);
  connection.position += count;
  connection.unwrittenData = true;
  return space;
}

// Ends the current output record with carriage return and line feed.
void endOutputRecord(UnitConnection& connection);

}  // namespace runtime
