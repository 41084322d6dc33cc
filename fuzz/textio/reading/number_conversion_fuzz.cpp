// Fuzzes the integer and real conversions on arbitrary bytes, each passed as
// an exactly sized heap copy so that any read past the text is caught. The
// fast real conversion must agree with the exact rounding bit for bit and
// flag for flag, its flags must fit its value, and neither may leave a
// trapping floating-point exception behind. A second round reads the same
// bytes as a text over the characters of numbers only, to reach long digit
// strings, exponents and halfway cases more often.
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "textio/reading/number_conversion.h"
#include "textio/reading/number_conversion_testing.h"

namespace {

constexpr double SMALLEST_NORMAL = 2.2250738585072014e-308;  // 2^-1022

void check(bool condition) {
  if (!condition) std::abort();
}

void convertBoth(const char* text, std::size_t length) {
  std::feclearexcept(FE_ALL_EXCEPT);
  const textio::IntegerConversion integer = textio::convertInteger(text, length);
  check(integer.status == textio::IntegerStatus::OK || integer.value == 0);

  const textio::RealConversion fast = textio::convertReal(text, length);
  const textio::RealConversion exact = textio::convertRealExactly(text, length);
  check(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO) == 0);

  check(std::bit_cast<std::uint64_t>(fast.value) == std::bit_cast<std::uint64_t>(exact.value));
  check(fast.flags.overflow == exact.flags.overflow && fast.flags.underflow == exact.flags.underflow &&
        fast.flags.noDigits == exact.flags.noDigits && fast.flags.notAllUsed == exact.flags.notAllUsed);

  const double value = fast.value;
  const double magnitude = std::fabs(value);
  check(!std::isnan(value));
  check(fast.flags.overflow == std::isinf(value));
  if (fast.flags.noDigits) check(value == 0 && !fast.flags.overflow && !fast.flags.underflow);
  if (fast.flags.noDigits) check(fast.flags.notAllUsed == (length > 0));
  // Underflow means the exact value is below 2^-1022; it may still round up to 2^-1022.
  if (fast.flags.underflow) check(magnitude <= SMALLEST_NORMAL && !fast.flags.overflow);
  if (magnitude != 0 && magnitude < SMALLEST_NORMAL) check(fast.flags.underflow);
}

void convertCopy(const char* bytes, std::size_t length) {
  const std::unique_ptr<char[]> copy(new char[length == 0 ? 1 : length]);
  if (length != 0) std::memcpy(copy.get(), bytes, length);
  convertBoth(copy.get(), length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  convertCopy(reinterpret_cast<const char*>(data), size);

  static constexpr char NUMBER_CHARACTERS[] = "0123456789000009999.E-+eDd#";
  const std::unique_ptr<char[]> mapped(new char[size == 0 ? 1 : size]);
  for (std::size_t i = 0; i < size; ++i) mapped[i] = NUMBER_CHARACTERS[data[i] % (sizeof NUMBER_CHARACTERS - 1)];
  convertCopy(mapped.get(), size);
  return 0;
}
