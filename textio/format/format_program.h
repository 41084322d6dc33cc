// Compiled formats: the instructions of a format text in text order, ending
// with FORMAT_END, or with FORMAT_ERROR where compilation met a fault. A
// fault is raised only when a statement's execution reaches it.
#pragma once

#include <cstdint>

#include "runtime/error_table.h"
#include "runtime/memory.h"

namespace textio {

inline constexpr std::int32_t MAX_GROUP_DEPTH = 16;

enum class InstructionKind : std::uint8_t {
  SKIP_RIGHT,     // X, nX
  LITERAL,        // 'text' or "text"
  INTEGER_FIELD,  // Iw, Iw.m, rIw, rIw.m
  FIXED_FIELD,    // Fw.d, rFw.d
  GROUP_BEGIN,    // "(" of a group, with or without a repeat count
  GROUP_END,      // ")" of a group
  FORMAT_END,     // the ")" that closes the format
  FORMAT_ERROR,   // a fault found while compiling
};

// A number of the format: written out, or the run-time marker "^" whose
// value comes from supplyRepeatCount. An absent count has the value 1.
struct FormatNumber {
  bool isMarker = false;
  std::int32_t value = 1;  // the number, or the marker's index
};

struct FormatInstruction {
  InstructionKind kind = InstructionKind::FORMAT_ERROR;
  // SKIP_RIGHT: the blank positions. Fields: the repeat count r. GROUP_BEGIN:
  // the passes. hasCount tells whether the text gave one.
  FormatNumber count;
  bool hasCount = false;
  FormatNumber width;   // w of a field
  FormatNumber digits;  // m of an I field (1 when absent), d of an F field
  // An I field was written Iw.m: only that form can ask for more digits than w.
  bool digitsGiven = false;
  // LITERAL: where its text lies in the program's literal text.
  std::int32_t textStart = 0;
  std::int32_t textLength = 0;
  // FORMAT_END: where the format starts again when items remain (-1: none),
  // and whether that part of the format holds a data descriptor at all.
  std::int32_t reversionTarget = -1;
  bool reversionTakesItems = false;
  // FORMAT_ERROR: the run-time error it raises.
  runtime::RunTimeError error = runtime::RunTimeError::FORMAT_UNEXPECTED_CHARACTER;
};

struct FormatProgram {
  runtime::RunTimeVector<FormatInstruction> instructions;
  runtime::RunTimeVector<char> literalText;
};

// Compiles the zero-terminated format text into the program, replacing what
// it held.
void compileFormat(const char* format, FormatProgram& program);

}  // namespace textio
