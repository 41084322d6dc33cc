// The unit table and the connection of units to files.
#include "runtime/units.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/internal/system_errors.h"
#include "runtime/memory.h"
#include "runtime/records.h"
#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"

namespace runtime {

namespace {

// Connects unit numbers to files through a fixed table of slots, each pointing to a connection
// that openUnit allocates and disconnect releases. The console input lies outside the slots and
// serves unit 5 until a file takes that number. Files are compared by identity, not by name, to
// keep one file on one unit. Operations set the statement kind and file name before work that can
// fail, because reports read them, and findUnit also uses the kind to turn a written file over to
// reading.
constexpr std::int32_t CONSOLE_INPUT_UNIT = 5;

UnitTable table;

// The name given to the open in progress, as a report of it shows it.
char openName[FILE_NAME_CAPACITY + 1];

void prepareConsole(UnitConnection& connection, int descriptor) {
  connection = UnitConnection{};
  std::memcpy(connection.fileName, "CON", 3);
  connection.fileNameLength = 3;
  connection.kind = ConnectionKind::CONSOLE;
  connection.handle = platform::activePlatform().standardHandle(descriptor);
}

// The first FILE_NAME_CAPACITY characters of the text, without leading and
// trailing blanks.
std::string_view takeFileName(std::string_view text) {
  // The cut comes before the trimming, so leading blanks use up room: 2 blanks and a 260-character
  // name leave 257 characters. The result points into the caller's text and is empty for an
  // all-blank name.
  text = text.substr(0, std::min(text.size(), FILE_NAME_CAPACITY));
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

UnitSlot* slotOf(std::int32_t unit) {
  for (UnitSlot& slot : table.slots) {
    // A free slot has unit number 0, which is also a valid unit, so the connection must be tested
    // as well.
    if (slot.connection != nullptr && slot.unitNumber == unit) return &slot;
  }
  return nullptr;
}

UnitConnection* connectionServing(std::int32_t unit) {
  // Slots come first, so a file opened on unit 5 hides the console; once it is closed, the console
  // serves the unit again.
  if (UnitSlot* slot = slotOf(unit)) return slot->connection;
  if (unit == CONSOLE_INPUT_UNIT) return &table.consoleInput;
  return nullptr;
}

bool sameFile(const UnitConnection& connection, const platform::FileIdentity& identity) {
  const auto other = platform::activePlatform().handleIdentity(connection.handle);
  // An identity that cannot be obtained counts as a different file.
  return other.succeeded() && other.value == identity;
}

// Raises 6413 when the named file is already connected to a different unit.
void checkConflict(std::int32_t unit, const platform::FileIdentity& identity) {
  for (const UnitSlot& slot : table.slots) {
    if (slot.connection != nullptr && sameFile(*slot.connection, identity)) {
      if (slot.unitNumber != unit) {
        raiseRunTimeError(RunTimeError::FILE_CONNECTED_TO_OTHER_UNIT, {MessageValue::number(slot.unitNumber)});
      }
      // The file is already on this very unit; openUnit decides what that means.
      return;
    }
  }
}

// Closes a file connection and frees its slot; the console keeps its handle.
void disconnect(UnitConnection& connection) {
  if (connection.kind == ConnectionKind::CONSOLE) return;
  // Buffered bytes must go out while the handle is still open.
  if (connection.writing) flushUnit(connection);
  platform::activePlatform().closeFile(connection.handle);
  // The slot is emptied before the memory goes, so the table never points to a released
  // connection. The caller's reference is invalid afterwards.
  for (UnitSlot& slot : table.slots) {
    if (slot.connection == &connection) slot = UnitSlot{};
  }
  releaseMemory(&connection);
}

// Opens the connection's file with the first access the system grants:
// read-write, then read, then write.
void openWithFallback(UnitConnection& connection, platform::Disposition disposition) {
  platform::FailureCause lastRefusal = platform::FailureCause::OTHER;
  for (const AccessMode attempt : {AccessMode::READWRITE, AccessMode::READ, AccessMode::WRITE}) {
    const auto opened = platform::activePlatform().openFile(connection.fileName, attempt, disposition);
    if (opened.succeeded()) {
      connection.handle = opened.value;
      connection.access = attempt;
      return;
    }
    // When all three attempts fail, the refusal of the last one, write access, selects the error
    // number.
    lastRefusal = opened.failure;
  }
  // The connection is in no slot yet, so the exit sequence would not find it. The report still has
  // its file name, which is in openName.
  releaseMemory(&connection);
  raiseRunTimeError(openFailure(lastRefusal, disposition));
}

}  // namespace

void prepareUnits() {
  // Only forgets the connections; closing files and releasing memory is the work of disconnect.
  for (UnitSlot& slot : table.slots) slot = UnitSlot{};
  prepareConsole(table.consoleInput, platform::STANDARD_INPUT);
}

const UnitTable& unitTable() { return table; }

UnitConnection* findUnit(std::int32_t unit) {
  UnitConnection* connection = connectionServing(unit);
  if (connection == nullptr) return nullptr;
  setStatementFile(connection->name());
  if (currentStatementKind() == StatementKind::READ && connection->kind == ConnectionKind::TEXT_FILE &&
      connection->writing) {
    // The pending output is written first; then lastIndex just below position marks the buffer as
    // empty for reading. With position 0, lastIndex becomes -1. A CLOSE skips this, so disconnect
    // still sees the writing state and flushes.
    flushUnit(*connection);
    connection->lastIndex = connection->position - 1;
    connection->writing = false;
  }
  return connection;
}

// The status is part of the operation's interface, but this tool has only
// one, "UNKNOWN", which is also what an open without a status means.
void openUnit(std::int32_t unit, std::string_view fileName, [[maybe_unused]] const char* status) {
  setStatementKind(StatementKind::OPEN);
  const std::string_view name = takeFileName(fileName);
  // A copy of its own, because reports may read the name until another is set. At most 259
  // characters arrive, which leaves room for the zero.
  std::memcpy(openName, name.data(), name.size());
  openName[name.size()] = '\0';
  setStatementFile({openName, name.size()});

  const auto& platform = platform::activePlatform();
  const auto probe = platform.probeFileIdentity(openName);
  const bool exists = probe.succeeded();
  // Looks at the slots only; a match with the console is caught below, and only for the unit it
  // serves.
  if (exists) checkConflict(unit, probe.value);

  if (UnitConnection* current = connectionServing(unit)) {
    if (exists && sameFile(*current, probe.value)) {
      if (current->kind != ConnectionKind::TEXT_FILE) raiseRunTimeError(RunTimeError::CONNECTED_TO_CONSOLE);
      // Opening the same file again on its unit changes nothing: position and buffer stay as they
      // are.
      return;
    }
    // The old file is flushed and closed before the new one is opened. For the console this does
    // nothing, and the new slot simply takes precedence.
    disconnect(*current);
  }

  void* memory = obtainMemory(sizeof(UnitConnection));
  auto* connection = new (memory) UnitConnection{};
  connection->kind = ConnectionKind::TEXT_FILE;
  // The zeroed array supplies the terminating zero.
  std::memcpy(connection->fileName, openName, name.size());
  connection->fileNameLength = static_cast<std::uint16_t>(name.size());

  const auto disposition =
      platform.nameExists(openName) ? platform::Disposition::OPEN_EXISTING : platform::Disposition::CREATE_NEW;
  openWithFallback(*connection, disposition);
  // A file just created starts out in the writing state; an existing one does not.
  connection->writing = disposition == platform::Disposition::CREATE_NEW;

  for (UnitSlot& slot : table.slots) {
    if (slot.connection == nullptr) {
      slot.unitNumber = unit;
      slot.connection = connection;
      return;
    }
  }
  // All 61 slots are taken, so the new file is closed and released here, as closeAllUnits could
  // not reach it.
  platform.closeFile(connection->handle);
  releaseMemory(connection);
  raiseRunTimeError(RunTimeError::TOO_MANY_UNITS);
}

void closeUnit(std::int32_t unit) {
  setStatementKind(StatementKind::CLOSE);
  // A unit that nothing serves is passed over without an error.
  if (UnitConnection* connection = findUnit(unit)) disconnect(*connection);
}

void closeAllUnits() {
  for (UnitSlot& slot : table.slots) {
    if (slot.connection != nullptr) {
      setStatementKind(StatementKind::CLOSE);
      // Set for each unit, so that a report raised while flushing names the right file.
      setStatementFile(slot.connection->name());
      disconnect(*slot.connection);
    }
  }
}

}  // namespace runtime
