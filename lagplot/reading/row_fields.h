// The probabilities of a row record, each read as the value its field shows
// and then checked against the characters that the editing library's own
// F7.4 editing, the editing lagtable writes with, gives for that value: a
// field passes only when it is exactly what lagtable would have written
// there (no leading zero, no minus before a zero, the digits in their
// places).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lagplot {

struct FieldsRead {
  std::size_t count = 0;  // fields that passed, from the first on
  // For the field after them, when it reads as a value but lagtable writes
  // that value otherwise: the field lagtable writes. Empty when the text is
  // no field at all.
  std::string written;
};

class RowFields {
 public:
  // Reads up to count fields of seven characters from text into units (as
  // ten-thousandths, MISSING_VALUE for asterisks); stops at the first field
  // that does not pass.
  FieldsRead read(const char* text, std::size_t count, std::int32_t* units);

 private:
  std::vector<double> values_;
  std::vector<char> edited_;
};

}  // namespace lagplot
