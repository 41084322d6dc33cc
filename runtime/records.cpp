// Reading and writing records through a connection's buffer.
#include "runtime/records.h"

#include <algorithm>
#include <cstring>

#include "runtime/internal/system_errors.h"
#include "runtime/platform/platform.h"
#include "runtime/run_time_error.h"

namespace runtime {

namespace {

constexpr unsigned char LINE_FEED = 10;

// The new position in the file; a failure is raised as a failed write.
std::int64_t seekOrRaise(const UnitConnection& connection, std::int64_t offset, platform::SeekOrigin origin) {
  const auto moved = platform::activePlatform().seekFile(connection.handle, offset, origin);
  if (!moved.succeeded()) raiseRunTimeError(writeFailure(moved.failure));
  return moved.value;
}

// Cuts the file at the offset where the connection's next byte belongs,
// when the file reaches beyond it; the file position is kept.
void cutFileAt(const UnitConnection& connection, std::int64_t cut) {
  const std::int64_t previous = seekOrRaise(connection, 0, platform::SeekOrigin::CURRENT);
  const std::int64_t length = seekOrRaise(connection, 0, platform::SeekOrigin::END);
  if (length > cut) {
    seekOrRaise(connection, cut, platform::SeekOrigin::BEGIN);
    const platform::FailureCause failure = platform::activePlatform().truncateAtPosition(connection.handle);
    if (failure != platform::FailureCause::NONE) raiseRunTimeError(writeFailure(failure));
  }
  seekOrRaise(connection, previous, platform::SeekOrigin::BEGIN);
}

// Two runs in one folder write the same output file in turn, never into
// each other's table: the first write statement of a connection waits
// until the run that holds the writers' lock of its file has closed it.
// What that run left is cut like the rest of an existing file, and so is
// anything another run wrote into a file while this one waited, after this
// open had created it. A system that gives no lock leaves the file
// unguarded, as it was before there was a lock.
void takeWritersLock(UnitConnection& connection) {
  connection.writersLockAsked = true;
  platform::activePlatform().lockForWriting(connection.handle);
  if (connection.writing) cutFileAt(connection, connection.fileOffset);
}

}  // namespace

void refillBuffer(UnitConnection& connection) {
  const unsigned char previousLast = connection.lastIndex >= 0 ? connection.buffer[connection.lastIndex] : LINE_FEED;
  const auto read = platform::activePlatform().readFile(connection.handle, connection.buffer, BUFFER_CAPACITY);
  if (!read.succeeded()) raiseRunTimeError(RunTimeError::READ_FAILED);
  const std::int32_t count = read.value;
  connection.bufferStart = connection.fileOffset;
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
  if (connection.lastIndex < 0) raiseRunTimeError(RunTimeError::END_OF_FILE);
}

void skipRestOfRecord(UnitConnection& connection) {
  for (;;) {
    if (connection.position > connection.lastIndex) refillBuffer(connection);
    const unsigned char* start = connection.buffer + connection.position;
    const auto available = static_cast<std::size_t>(connection.lastIndex - connection.position) + 1;
    const void* lineFeed = std::memchr(start, LINE_FEED, available);
    if (lineFeed != nullptr) {
      connection.position += static_cast<std::int32_t>(static_cast<const unsigned char*>(lineFeed) - start) + 1;
      ++connection.recordNumber;
      connection.recordStart = connection.bufferStart + connection.position;
      return;
    }
    connection.position = connection.lastIndex + 1;
  }
}

void beginOutputStatement(UnitConnection& connection) {
  if (!connection.writersLockAsked) takeWritersLock(connection);
  if (!connection.writing) {
    if (connection.position > 0) connection.unwrittenData = true;
    const std::int64_t cut = connection.fileOffset - (connection.lastIndex + 1) + connection.position;
    cutFileAt(connection, cut);
    connection.writing = true;
    if (connection.fileOffset != 0) {
      seekOrRaise(connection, cut - connection.position, platform::SeekOrigin::BEGIN);
      connection.fileOffset = cut - connection.position;
    }
  }
  connection.lastIndex = BUFFER_CAPACITY - 1;
}

namespace {

// Writes count bytes that belong at the connection's file offset, with the
// buffer empty: the first count bytes of the buffer, or a block of the
// caller's characters that would have passed through it.
void writeBlock(UnitConnection& connection, const unsigned char* bytes, std::int32_t count) {
  connection.position = 0;
  connection.unwrittenData = false;
  const auto written = platform::activePlatform().writeFile(connection.handle, bytes, count);
  connection.fileOffset += count;
  if (!written.succeeded()) raiseRunTimeError(writeFailure(written.failure));
  // A table that reports success for fewer bytes has left the rest unwritten.
  if (written.value != count) raiseRunTimeError(writeFailure(platform::FailureCause::DISK_FULL));
}

// Writes the first position bytes of the buffer: the full buffer while a
// record is being placed, or what is left when the unit is flushed.
void writeBuffer(UnitConnection& connection) { writeBlock(connection, connection.buffer, connection.position); }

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
    // A whole buffer of characters with more to follow would be copied and
    // written at once: it is written straight from the characters instead,
    // the same block at the same place.
    if (connection.position == 0 && pendingBlanks == 0 && count > room) {
      writeBlock(connection, reinterpret_cast<const unsigned char*>(chars), room);
      chars += room;
      count -= room;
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
