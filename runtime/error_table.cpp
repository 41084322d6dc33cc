// The one table of run-time error messages. The number, letter and layout of
// a report are fixed; these lines are the plain-words explanation after "- ".
#include "runtime/error_table.h"

#include <iterator>

namespace runtime {

namespace {

// Turns an error value into the text and the number its report shows. Two constant tables hold the
// messages, one for run-time errors and one for floating-point traps, and the errorMessage
// overloads search them through one shared template, the argument's enum type picking the table.
// errorNumber searches the run-time table again, for the number rather than the text. Nothing here
// changes after compilation, so calls need no set-up and may come in any order.
struct ErrorEntry {
  RunTimeError error;
  // A string literal, so the pointer stays valid for the whole run and nobody frees it. The
  // raising operation's values must match its "{}" places in count and order.
  const char* message;
  // The error whose number the report shows: a second message of a number
  // names the first.
  RunTimeError reportedAs = error;
};

// An entry with two initializers is reported under its own value; a third one redirects the number
// alone. NAME_IS_A_FOLDER is 16414 and keeps its own text, but its report shows 6414.
constexpr ErrorEntry RUN_TIME_ERRORS[] = {
    {RunTimeError::INTEGER_OVERFLOW, "integer {} is outside -2147483648 to 2147483647"},
    {RunTimeError::INVALID_INTEGER, "{} is not an integer"},
    {RunTimeError::REAL_OVERFLOW, "real number {} is too large for a double"},
    {RunTimeError::INVALID_REAL, "{} is not a real number"},
    {RunTimeError::SECOND_HASH, "integer {} has a second '#'"},
    {RunTimeError::BAD_BASE, "integer {} has a base outside 2 to 36"},
    {RunTimeError::ZERO_REPEAT_COUNT, "a repeat count of {} is not allowed"},
    {RunTimeError::SECOND_REPEAT_COUNT, "a value cannot have a second repeat count"},
    {RunTimeError::NOT_A_NUMBER_VALUE, "a parenthesised or quoted value cannot be read as a number"},
    {RunTimeError::COUNT_BEYOND_TABLES, "number of {} {} is more than {}"},
    {RunTimeError::UNIT_NOT_CONNECTED, "unit {} is not connected to a file"},
    {RunTimeError::UNIT_NUMBER_OUT_OF_RANGE, "unit number {} is outside -32767 to 32767"},
    {RunTimeError::REAL_ITEM_WITHOUT_F, "a real value has no F field in the format"},
    {RunTimeError::INTEGER_ITEM_WITHOUT_I, "an integer value has no I field in the format"},
    {RunTimeError::FORMAT_MISSING_NUMBER, "a width or a count of digits is missing in the format"},
    {RunTimeError::FORMAT_NO_OPENING_PARENTHESIS, "the format does not begin with '('"},
    {RunTimeError::FORMAT_BAD_REPEATED_ITEM, "a repeat count in the format is not followed by X, I, F or '('"},
    {RunTimeError::FORMAT_GROUPS_TOO_DEEP, "groups in the format are nested more than {} deep"},
    {RunTimeError::FORMAT_F_WITHOUT_POINT, "an F field in the format has no '.d'"},
    {RunTimeError::FORMAT_UNEXPECTED_END, "the format ends before its closing ')'"},
    {RunTimeError::FORMAT_UNEXPECTED_CHARACTER, "the format has a character where an item must begin"},
    {RunTimeError::FORMAT_DIGITS_EXCEED_WIDTH, "an I field in the format asks for more digits than its width"},
    {RunTimeError::FORMAT_NUMBER_TOO_LARGE, "a number in the format is larger than 2147483647"},
    {RunTimeError::CONNECTED_TO_CONSOLE, "the file is the standard input of this process"},
    {RunTimeError::OPEN_FAILED, "the file cannot be opened"},
    {RunTimeError::FILE_CONNECTED_TO_OTHER_UNIT, "the file is already connected to unit {}"},
    {RunTimeError::OPEN_ACCESS_DENIED, "access to the file is denied"},
    {RunTimeError::NAME_IS_A_FOLDER, "the name is that of a folder, not of a file", RunTimeError::OPEN_ACCESS_DENIED},
    {RunTimeError::CREATION_DENIED, "the file cannot be created: its folder does not allow it",
     RunTimeError::OPEN_ACCESS_DENIED},
    {RunTimeError::FILE_ALREADY_EXISTS, "the file already exists"},
    {RunTimeError::LINK_TO_NOTHING_MET_BY_CREATION, "the name is a symbolic link to a file that does not exist",
     RunTimeError::FILE_ALREADY_EXISTS},
    {RunTimeError::FILE_NOT_FOUND, "the file or its folder does not exist"},
    {RunTimeError::LINK_TO_NOTHING_MET_BY_OPEN, "the name is a symbolic link to a file that does not exist",
     RunTimeError::FILE_NOT_FOUND},
    {RunTimeError::TOO_MANY_OPEN_FILES, "too many files are open"},
    {RunTimeError::TOO_MANY_UNITS, "too many units are connected"},
    {RunTimeError::WRITE_ACCESS_DENIED, "writing to the file is not allowed"},
    {RunTimeError::DISK_FULL, "the file cannot be written: the device is full or failed"},
    {RunTimeError::FILE_SIZE_LIMIT, "the file cannot be written: the file-size limit was reached",
     RunTimeError::DISK_FULL},
    {RunTimeError::READ_FAILED, "the file cannot be read"},
    {RunTimeError::END_OF_FILE, "end of file"},
    {RunTimeError::OUT_OF_MEMORY, "not enough memory"},
};

// Has no reportedAs, because each trap is reported under its own enumerator value.
struct FloatingPointEntry {
  FloatingPointError error;
  const char* message;
};

// Kept apart from the run-time table because the numbers overlap: 6101 is INVALID here and
// INVALID_INTEGER there.
constexpr FloatingPointEntry FLOATING_POINT_ERRORS[] = {
    {FloatingPointError::INVALID, "floating-point error: invalid"},
    {FloatingPointError::DIVIDE_BY_ZERO, "floating-point error: divide by zero"},
    {FloatingPointError::OVERFLOW, "floating-point error: overflow"},
    {FloatingPointError::STACK_OVERFLOW, "floating-point error: stack overflow"},
};

// Works for any entry type with the members error and message; the array's length is deduced from
// the argument, so adding an entry needs no change here.
template <typename Entry, std::size_t COUNT, typename Error>
const char* lookUp(const Entry (&table)[COUNT], Error error) {
  for (const Entry& entry : table) {
    // Compares the enumerator itself, not the reported number, so second messages of one number
    // stay distinct.
    if (entry.error == error) return entry.message;
  }
  // An error without an entry gives an empty text rather than null, so the result can always be
  // read as a string.
  return "";
}

}  // namespace

const char* errorMessage(RunTimeError error) { return lookUp(RUN_TIME_ERRORS, error); }

// FILE_SIZE_LIMIT, 16422, finds its entry and gives 6422; END_OF_FILE gives its own 6501.
int errorNumber(RunTimeError error) {
  for (const ErrorEntry& entry : RUN_TIME_ERRORS) {
    if (entry.error == error) return static_cast<int>(entry.reportedAs);
  }
  // Without an entry, the enumerator's own value serves as the number.
  return static_cast<int>(error);
}

const char* errorMessage(FloatingPointError error) { return lookUp(FLOATING_POINT_ERRORS, error); }

}  // namespace runtime
