// One connected unit: the file it is connected to, and the record buffer
// that passes bytes between statements and the file. The unit table owns
// connections; the record layer moves their bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/platform/platform.h"

namespace runtime {

// The record buffer: reads and writes move the file's bytes in blocks of
// this size.
inline constexpr std::int32_t BUFFER_CAPACITY = 1024;
// The longest file name kept, the longest path the target system takes
// without its terminating zero; a longer name is cut there.
inline constexpr std::size_t FILE_NAME_CAPACITY = 259;

enum class ConnectionKind : std::uint8_t { CONSOLE, TEXT_FILE };
using platform::AccessMode;

struct UnitConnection {
  char fileName[FILE_NAME_CAPACITY + 1] = {};
  std::uint16_t fileNameLength = 0;
  platform::FileHandle handle = platform::NO_HANDLE;
  ConnectionKind kind = ConnectionKind::CONSOLE;
  // The access the open obtained; recorded, not checked by any statement.
  AccessMode access = AccessMode::READWRITE;
  // Index of the next byte to read or write.
  std::int32_t position = 0;
  // Reading: index of the last valid byte (-1 when empty). Writing: BUFFER_CAPACITY - 1.
  std::int32_t lastIndex = -1;
  // Offset in the file just past the bytes moved between buffer and file.
  std::int64_t fileOffset = 0;
  // Reading: the offset in the file of buffer[0]; the record the next byte
  // belongs to, counted from 1 over the line feeds skipRestOfRecord has
  // passed, and the offset where that record starts.
  std::int64_t bufferStart = 0;
  std::int64_t recordNumber = 1;
  std::int64_t recordStart = 0;
  // The file is prepared for writing: created by the open, or cut by the
  // first write statement.
  bool writing = false;
  // The first write statement has asked for the writers' lock of the file
  // (beginOutputStatement); the connection holds it, if the system gave it,
  // until the file is closed.
  bool writersLockAsked = false;
  bool unwrittenData = false;
  unsigned char buffer[BUFFER_CAPACITY] = {};

  std::string_view name() const { return {fileName, fileNameLength}; }
};

}  // namespace runtime
