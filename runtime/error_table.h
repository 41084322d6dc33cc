// Every run-time error of the system: its number and the message line of its
// report. The message may hold "{}" places, filled in order with the values
// the raising operation passes (see MessageValue).
#pragma once

#include <cstdint>

namespace runtime {

// Each enumerator's value is its error number. A number with a second
// message has one more enumerator, with a value outside 6000 to 6999; the
// table reports it under the number of the first (see errorNumber).
enum class RunTimeError : std::int16_t {
  // Values read by the free-form reader.
  INTEGER_OVERFLOW = 6100,
  INVALID_INTEGER = 6101,
  REAL_OVERFLOW = 6102,
  INVALID_REAL = 6103,
  SECOND_HASH = 6302,
  BAD_BASE = 6303,
  ZERO_REPEAT_COUNT = 6502,
  SECOND_REPEAT_COUNT = 6503,
  NOT_A_NUMBER_VALUE = 6504,
  COUNT_BEYOND_TABLES = 6510,
  UNIT_NOT_CONNECTED = 6511,
  // Statements.
  UNIT_NUMBER_OUT_OF_RANGE = 6314,
  REAL_ITEM_WITHOUT_F = 6206,
  INTEGER_ITEM_WITHOUT_I = 6207,
  // Formats.
  FORMAT_MISSING_NUMBER = 6980,
  FORMAT_NO_OPENING_PARENTHESIS = 6981,
  FORMAT_BAD_REPEATED_ITEM = 6983,
  FORMAT_GROUPS_TOO_DEEP = 6986,
  FORMAT_F_WITHOUT_POINT = 6987,
  FORMAT_UNEXPECTED_END = 6988,
  FORMAT_UNEXPECTED_CHARACTER = 6989,
  FORMAT_DIGITS_EXCEED_WIDTH = 6990,
  FORMAT_NUMBER_TOO_LARGE = 6991,
  // Files and records.
  CONNECTED_TO_CONSOLE = 6209,
  OPEN_FAILED = 6412,
  FILE_CONNECTED_TO_OTHER_UNIT = 6413,
  OPEN_ACCESS_DENIED = 6414,
  FILE_ALREADY_EXISTS = 6415,
  FILE_NOT_FOUND = 6416,
  TOO_MANY_OPEN_FILES = 6417,
  TOO_MANY_UNITS = 6418,
  WRITE_ACCESS_DENIED = 6421,
  DISK_FULL = 6422,
  READ_FAILED = 6500,
  END_OF_FILE = 6501,
  OUT_OF_MEMORY = 6700,
  // Second messages.
  FILE_SIZE_LIMIT = 16422,                  // 6422: the write passed the file-size limit of the process
  NAME_IS_A_FOLDER = 16414,                 // 6414: the name is that of a directory
  CREATION_DENIED = 26414,                  // 6414: the folder does not allow a new file
  LINK_TO_NOTHING_MET_BY_CREATION = 16415,  // 6415: creating the file found a link to nothing
  LINK_TO_NOTHING_MET_BY_OPEN = 16416,      // 6416: opening the file found a link to nothing
};

// The floating-point traps, reported with the letter "M".
enum class FloatingPointError : std::int16_t {
  INVALID = 6101,
  DIVIDE_BY_ZERO = 6103,
  OVERFLOW = 6104,
  STACK_OVERFLOW = 6110,
};

// The message line of an error; every enumerator above has one.
const char* errorMessage(RunTimeError error);
const char* errorMessage(FloatingPointError error);

// The number a report of the error shows.
int errorNumber(RunTimeError error);

}  // namespace runtime
