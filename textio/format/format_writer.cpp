// The format-driven writer: collects a statement's items, then runs the
// compiled format over them inside endWrite, one record after another.
#include "textio/format/format_writer.h"

#include <algorithm>

#include "runtime/memory.h"
#include "runtime/records.h"
#include "runtime/run_time_error.h"
#include "runtime/statements.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/fixed_field_runs.h"
#include "textio/format/format_program.h"
#include "textio/format/format_writer_testing.h"
#include "textio/format/internal/write_items.h"

namespace textio {

namespace {

using runtime::MessageValue;
using runtime::RunTimeError;

struct WriteItem {
  bool isReal = false;
  std::int32_t integerValue = 0;
  double realValue = 0.0;
};

struct WriteStatement {
  std::int32_t unit = 0;
  FormatProgram program;
  WriteItems items;
};

struct GroupEntry {
  std::int32_t firstInside = 0;
  std::int32_t passesLeft = 0;
};

// Where endWrite stands in the format while it runs.
struct ExecutionState {
  runtime::UnitConnection* connection = nullptr;
  std::int32_t current = 0;
  GroupEntry groupStack[MAX_GROUP_DEPTH];
  std::int32_t groupDepth = 0;
  // The data descriptor last stopped at for an item, and its remaining uses.
  bool atUsedDescriptor = false;
  std::int32_t usesLeft = 0;
  std::int32_t pendingBlanks = 0;
};

WriteStatement statement;
ExecutionState execution;
runtime::RunTimeVector<std::int32_t> repeatValues;
// Room for fields too wide for the stack buffer; grows, never shrinks.
runtime::RunTimeVector<char> wideField;

constexpr std::int32_t NARROW_FIELD = 128;

std::int32_t valueOf(const FormatNumber& number) {
  if (!number.isMarker) return number.value;
  const auto index = static_cast<std::size_t>(number.value);
  return index < repeatValues.size() ? repeatValues[index] : 0;
}

[[noreturn]] void raiseFormatError(RunTimeError error) {
  if (error == RunTimeError::FORMAT_GROUPS_TOO_DEEP) {
    runtime::raiseRunTimeError(error, {MessageValue::number(MAX_GROUP_DEPTH)});
  }
  runtime::raiseRunTimeError(error);
}

const FormatInstruction& instructionAt(std::int32_t index) {
  return statement.program.instructions[static_cast<std::size_t>(index)];
}

void putText(const char* text, std::int32_t length) {
  runtime::putChars(*execution.connection, execution.pendingBlanks, text, length);
}

void endRecord() {
  execution.pendingBlanks = 0;
  runtime::endOutputRecord(*execution.connection);
}

// Moves through the format to the next data descriptor, doing the work of
// everything on the way. Stops at a data descriptor, or at FORMAT_END when no
// item waits or the format has nowhere to start again; returns where it stopped.
std::int32_t advanceFormat(bool itemWaiting) {
  ExecutionState& state = execution;
  if (state.atUsedDescriptor) {
    if (state.usesLeft > 0) {
      if (itemWaiting) --state.usesLeft;
      return state.current;
    }
    state.atUsedDescriptor = false;
    ++state.current;
  }
  for (;;) {
    const FormatInstruction& instruction = instructionAt(state.current);
    switch (instruction.kind) {
      case InstructionKind::SKIP_RIGHT: {
        const std::int32_t positions = valueOf(instruction.count);
        if (positions > 0) state.pendingBlanks += std::min(positions, INT32_MAX - state.pendingBlanks);
        ++state.current;
        break;
      }
      case InstructionKind::LITERAL:
        putText(statement.program.literalText.data() + instruction.textStart, instruction.textLength);
        ++state.current;
        break;
      case InstructionKind::GROUP_BEGIN:
        state.groupStack[state.groupDepth++] = GroupEntry{state.current + 1, valueOf(instruction.count)};
        ++state.current;
        break;
      case InstructionKind::GROUP_END: {
        // The compiler pairs every group end with its begin; an unpaired one
        // would only be passed over.
        if (state.groupDepth == 0) {
          ++state.current;
          break;
        }
        GroupEntry& group = state.groupStack[state.groupDepth - 1];
        if (--group.passesLeft > 0) {
          state.current = group.firstInside;
        } else {
          --state.groupDepth;
          ++state.current;
        }
        break;
      }
      case InstructionKind::INTEGER_FIELD:
      case InstructionKind::FIXED_FIELD:
        if (itemWaiting) {
          state.atUsedDescriptor = true;
          state.usesLeft = std::max(valueOf(instruction.count), 1) - 1;
        }
        return state.current;
      case InstructionKind::FORMAT_END:
        // A format part without data descriptors would start record after
        // record without taking the item: the item finds no descriptor.
        if (!itemWaiting || instruction.reversionTarget < 0 || !instruction.reversionTakesItems) {
          return state.current;
        }
        endRecord();
        state.current = instruction.reversionTarget;
        break;
      case InstructionKind::FORMAT_ERROR:
        raiseFormatError(instruction.error);
    }
  }
}

char* fieldRoom(std::int32_t width, char* narrow) {
  if (width <= NARROW_FIELD) return narrow;
  if (wideField.size() < static_cast<std::size_t>(width)) wideField.resize(static_cast<std::size_t>(width));
  return wideField.data();
}

// Edits the item into its field, straight in the record buffer when the
// field fits there.
void placeField(const WriteItem& item, std::int32_t width, std::int32_t digits) {
  char narrow[NARROW_FIELD];
  char* field = runtime::claimRecordSpace(*execution.connection, execution.pendingBlanks, width);
  const bool direct = field != nullptr;
  if (!direct) field = fieldRoom(width, narrow);
  if (item.isReal) {
    formatFixedField(item.realValue, width, digits, field);
  } else {
    formatIntegerField(item.integerValue, width, digits, field);
  }
  if (!direct) putText(field, width);
}

void writeItem(ItemCursor& cursor) {
  WriteItem item;
  if (realComesNext(statement.items, cursor)) {
    item.isReal = true;
    item.realValue = takeReal(statement.items, cursor);
  } else {
    item.integerValue = statement.items.integers[cursor.integer++];
  }
  ++cursor.takenInRun;
  const std::int32_t stop = advanceFormat(true);
  const FormatInstruction& descriptor = instructionAt(stop);
  if (item.isReal && descriptor.kind != InstructionKind::FIXED_FIELD) {
    runtime::raiseRunTimeError(RunTimeError::REAL_ITEM_WITHOUT_F);
  }
  if (!item.isReal && descriptor.kind != InstructionKind::INTEGER_FIELD) {
    runtime::raiseRunTimeError(RunTimeError::INTEGER_ITEM_WITHOUT_I);
  }
  const std::int32_t width = std::max(valueOf(descriptor.width), 0);
  const std::int32_t digits = std::max(valueOf(descriptor.digits), 0);
  // Without ".m" the one digit asked for is no fault: a text longer than w,
  // as any text is for w = 0, fills the field with asterisks.
  if (descriptor.kind == InstructionKind::INTEGER_FIELD && descriptor.digitsGiven && digits > width) {
    runtime::raiseRunTimeError(RunTimeError::FORMAT_DIGITS_EXCEED_WIDTH);
  }
  placeField(item, width, digits);
}

// Fields of a matrix block that come edited for this descriptor are copied
// into the record from their text.
void copyEditedFields(const MatrixRows& matrix, std::int32_t width, std::int32_t digits, std::size_t& left,
                      ItemCursor& cursor) {
  const EditedFields& edited = matrix.edited;
  if (edited.text == nullptr || edited.width != width || edited.fractionDigits != digits) return;
  const auto fieldWidth = static_cast<std::size_t>(width);
  putText(edited.text + fieldWidth * cursor.takenInRun, static_cast<std::int32_t>(fieldWidth * left));
  cursor.takenInRun += left;
  left = 0;
}

// After an item edited by a data descriptor that is the whole of its group,
// as the F7.4 of "^(F7.4)" is, each further pass of the group comes straight
// back to that descriptor: a run of real items is edited there without
// walking the format, with the group's passes counted down as its end would,
// a buffer's worth of fields at a time.
void writeRealsOfOneFieldGroup(ItemCursor& cursor) {
  ExecutionState& state = execution;
  if (!realComesNext(statement.items, cursor) || state.groupDepth == 0) return;
  const FormatInstruction& descriptor = instructionAt(state.current);
  GroupEntry& group = state.groupStack[state.groupDepth - 1];
  if (descriptor.kind != InstructionKind::FIXED_FIELD || group.firstInside != state.current ||
      instructionAt(state.current + 1).kind != InstructionKind::GROUP_END || state.usesLeft != 0 ||
      valueOf(descriptor.count) > 1 || group.passesLeft <= 1) {
    return;
  }
  const std::int32_t width = std::max(valueOf(descriptor.width), 0);
  const std::int32_t digits = std::max(valueOf(descriptor.digits), 0);
  // The reals up to the next integer item, as far as the passes go.
  std::size_t left = std::min(leftInRun(statement.items, cursor), static_cast<std::size_t>(group.passesLeft - 1));
  group.passesLeft -= static_cast<std::int32_t>(left);
  runtime::UnitConnection& connection = *state.connection;
  const MatrixRows* matrix = matrixRowsAt(statement.items, cursor);
  if (matrix != nullptr) copyEditedFields(*matrix, width, digits, left, cursor);
  while (left > 0) {
    const std::int32_t room = connection.lastIndex - connection.position + 1;
    const std::size_t fitting =
        width > 0 && state.pendingBlanks == 0 ? std::min(left, static_cast<std::size_t>(room / width)) : 0;
    if (fitting == 0) {
      WriteItem item;
      item.isReal = true;
      item.realValue = takeReal(statement.items, cursor);
      ++cursor.takenInRun;
      placeField(item, width, digits);
      --left;
      continue;
    }
    char* fields =
        runtime::claimRecordSpace(connection, state.pendingBlanks, static_cast<std::int32_t>(fitting) * width);
    if (matrix != nullptr) {
      formatFixedFieldsByRows(matrix->matrix, matrix->leadingDimension, matrix->order, cursor.takenInRun, fitting,
                              width, digits, fields);
    } else {
      formatFixedFields(statement.items.reals.data() + cursor.real, fitting, width, digits, fields);
      cursor.real += fitting;
    }
    cursor.takenInRun += fitting;
    left -= fitting;
  }
}

// Out of line: the driver supplies the same single value before every item,
// and only a change in the number of values needs more than a store.
[[gnu::noinline]] void replaceRepeatValues(std::initializer_list<std::int32_t> values) { repeatValues.assign(values); }

}  // namespace

void beginFormattedWrite(std::int32_t unit, const char* format) {
  runtime::checkUnitNumber(unit);
  statement.unit = unit;
  statement.items.clear();
  compileFormat(format, statement.program);
}

void supplyRepeatCount(std::int32_t value) {
  if (repeatValues.size() == 1) {
    repeatValues[0] = value;
  } else {
    replaceRepeatValues({value});
  }
}

void supplyRepeatCount(std::initializer_list<std::int32_t> values) { replaceRepeatValues(values); }

void writeInteger(std::int32_t value) { statement.items.addInteger(value); }

void writeReal(double value) { statement.items.addReal(value); }

void writeMatrixRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order, EditedFields edited) {
  statement.items.addMatrixRows(matrix, leadingDimension, order, edited);
}

void endWrite() {
  runtime::UnitConnection& connection = runtime::beginStatement(runtime::StatementKind::WRITE, statement.unit);
  runtime::beginOutputStatement(connection);
  execution = ExecutionState{};
  execution.connection = &connection;
  ItemCursor cursor;
  while (leftInRun(statement.items, cursor) > 0) {
    writeItem(cursor);
    writeRealsOfOneFieldGroup(cursor);
  }
  advanceFormat(false);
  endRecord();
  statement.items.clear();
}

}  // namespace textio
