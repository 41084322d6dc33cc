// Fuzz target for the numeric field editing. The input's first eight bytes
// are the bit pattern of a double, the next two a width (up to 400) and the
// two after a count of fraction digits (up to 350); four more give an
// integer and its least digits. The fast fixed field and decimal form must
// equal the exact reference, the integer field a plain reference built with
// strings, and every field is written into a heap buffer of exactly w bytes
// so that the address sanitizer catches a write outside it.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "textio/editing/decimal_string_exact.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/field_editing_testing.h"

namespace {

std::uint32_t readBytes(const std::uint8_t* data, std::size_t size, std::size_t offset, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count && offset + i < size; ++i) value |= std::uint32_t{data[offset + i]} << (8 * i);
  return value;
}

std::string referenceIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits) {
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
  std::string text = magnitude == 0 ? "" : std::to_string(magnitude);
  if (static_cast<std::int32_t>(text.size()) < minimumDigits) {
    text.insert(0, static_cast<std::size_t>(minimumDigits) - text.size(), '0');
  }
  if (value < 0) text.insert(0, "-");
  const auto w = static_cast<std::size_t>(width);
  return text.size() > w ? std::string(w, '*') : std::string(w - text.size(), ' ') + text;
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, 8);
  const double value = std::bit_cast<double>(bits);
  const auto width = static_cast<std::int32_t>(size >= 10 ? readBytes(data, size, 8, 2) % 401 : 7);
  const auto digits = static_cast<std::int32_t>(size >= 12 ? readBytes(data, size, 10, 2) % 351 : 4);

  const textio::DecimalString fast = textio::toDecimalString(value);
  const textio::DecimalString exact = textio::exactDecimalString(value);
  check(fast.text() == exact.text() && fast.exponent == exact.exponent && fast.negative == exact.negative &&
        fast.finite == exact.finite);

  const auto w = static_cast<std::size_t>(width);
  const std::unique_ptr<char[]> fastField(new char[w]);
  const std::unique_ptr<char[]> exactField(new char[w]);
  textio::formatFixedField(value, width, digits, fastField.get());
  textio::exactFixedField(value, width, digits, exactField.get());
  check(std::memcmp(fastField.get(), exactField.get(), w) == 0);

  if (size >= 16) {
    const auto integer = static_cast<std::int32_t>(readBytes(data, size, 12, 4));
    const std::int32_t minimumDigits = width == 0 ? 0 : digits % (width + 1);
    const std::unique_ptr<char[]> integerField(new char[w]);
    textio::formatIntegerField(integer, width, minimumDigits, integerField.get());
    check(std::string(integerField.get(), w) == referenceIntegerField(integer, width, minimumDigits));
  }
  return 0;
}
