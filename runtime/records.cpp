// Reading and writing records through a connection's buffer.
#include "runtime/records.h"

#include <algorithm>
#include <cstring>

#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"
#include "runtime/system_errors.h"

namespace runtime {

namespace {

constexpr unsigned char LINE_FEED = 10;

[[noreturn]] void raiseWriteFailure() {
  raiseRunTimeError(writeFailure(platform::activePlatform().lastFailureCause()));
}

void seekOrRaise(const platform::PlatformServices& platform, UnitConnection& connection, std::int64_t offset,
                 platform::SeekOrigin origin, std::int64_t* position) {
  if (!platform.seekFile(connection.handle, offset, origin, position)) raiseWriteFailure();
}

// Cuts the file at the offset where the connection's next byte belongs,
// when the file reaches beyond it; the file position is kept.
void cutFileAt(UnitConnection& connection, std::int64_t cut) {
  const auto& platform = platform::activePlatform();
  std::int64_t previous = 0;
  std::int64_t length = 0;
  std::int64_t ignored = 0;
  seekOrRaise(platform, connection, 0, platform::SeekOrigin::CURRENT, &previous);
  seekOrRaise(platform, connection, 0, platform::SeekOrigin::END, &length);
  if (length > cut) {
    seekOrRaise(platform, connection, cut, platform::SeekOrigin::BEGIN, &ignored);
    if (!platform.truncateAtPosition(connection.handle)) raiseWriteFailure();
  }
  seekOrRaise(platform, connection, previous, platform::SeekOrigin::BEGIN, &ignored);
}

}  // namespace

void refillBuffer(UnitConnection& connection) {
  const auto& platform = platform::activePlatform();
  const unsigned char previousLast = connection.lastIndex >= 0 ? connection.buffer[connection.lastIndex] : LINE_FEED;
  std::int32_t count = 0;
  if (!platform.readFile(connection.handle, connection.buffer, BUFFER_CAPACITY, &count)) {
    raiseRunTimeError(RunTimeError::READ_FAILED);
  }
  connection.fileOffset += count;
  connection.position = 0;
  connection.lastIndex = count - 1;
  if (count < BUFFER_CAPACITY) {
    const unsigned char last = count > 0 ? connection.buffer[count - 1] : previousLast;
    if (connection.fileOffset > 0 && last != LINE_FEED) {
      connection.buffer[count] = LINE_FEED;
      connection.lastIndex = count;
    }
  }
  if (connection.lastIndex < 0) {
    connection.atEndOfFile = true;
    raiseRunTimeError(RunTimeError::END_OF_FILE);
  }
}

void skipRestOfRecord(UnitConnection& connection) {
  for (;;) {
    if (connection.position > connection.lastIndex) refillBuffer(connection);
    const unsigned char* start = connection.buffer + connection.position;
    const auto available = static_cast<std::size_t>(connection.lastIndex - connection.position) + 1;
    const void* lineFeed = std::memchr(start, LINE_FEED, available);
    if (lineFeed != nullptr) {
      connection.position += static_cast<std::int32_t>(static_cast<const unsigned char*>(lineFeed) - start) + 1;
      return;
    }
    connection.position = connection.lastIndex + 1;
  }
}

void beginOutputStatement(UnitConnection& connection) {
  if (!connection.writing) {
    if (connection.position > 0) connection.unwrittenData = true;
    const std::int64_t cut = connection.fileOffset - (connection.lastIndex + 1) + connection.position;
    cutFileAt(connection, cut);
    connection.writing = true;
    if (connection.fileOffset != 0) {
      std::int64_t ignored = 0;
      seekOrRaise(platform::activePlatform(), connection, cut - connection.position, platform::SeekOrigin::BEGIN,
                  &ignored);
      connection.fileOffset = cut - connection.position;
    }
  }
  connection.lastIndex = BUFFER_CAPACITY - 1;
}

namespace {

// Writes the first position bytes of the buffer: the full buffer while a
// record is being placed, or what is left when the unit is flushed.
void writeBuffer(UnitConnection& connection) {
  const std::int32_t count = connection.position;
  connection.position = 0;
  connection.unwrittenData = false;
  std::int32_t written = 0;
  const bool done = platform::activePlatform().writeFile(connection.handle, connection.buffer, count, &written);
  connection.fileOffset += count;
  if (!done || written != count) raiseWriteFailure();
}

}  // namespace

void flushUnit(UnitConnection& connection) {
  if (connection.unwrittenData) writeBuffer(connection);
}

void putCharsSlow(UnitConnection& connection, std::int32_t& pendingBlanks, const char* chars, std::int32_t count) {
  while (pendingBlanks > 0 || count > 0) {
    const std::int32_t room = connection.lastIndex - connection.position + 1;
    if (room <= 0) {
      writeBuffer(connection);
      continue;
    }
    std::int32_t placed = 0;
    if (pendingBlanks > 0) {
      placed = std::min(room, pendingBlanks);
      std::memset(connection.buffer + connection.position, ' ', static_cast<std::size_t>(placed));
      pendingBlanks -= placed;
    } else {
      placed = std::min(room, count);
      std::memcpy(connection.buffer + connection.position, chars, static_cast<std::size_t>(placed));
      chars += placed;
      count -= placed;
    }
    connection.position += placed;
    if (placed != 0) connection.unwrittenData = true;
  }
}

void endOutputRecord(UnitConnection& connection) {
  std::int32_t noBlanks = 0;
  putChars(connection, noBlanks, "\r\n", 2);
}

}  // namespace runtime
