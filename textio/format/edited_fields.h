// Fields that the caller of a write statement has edited already: the text
// of a matrix block's fields, one after another in the order of its items,
// each width characters of Fw.d. A statement whose descriptor is that field
// copies them instead of editing the values again; the bytes are the same.
#pragma once

#include <cstdint>

namespace textio {

struct EditedFields {
  const char* text = nullptr;  // null: none
  std::int32_t width = 0;
  std::int32_t fractionDigits = 0;
};

}  // namespace textio
