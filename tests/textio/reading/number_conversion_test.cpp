// The conversions of value texts to integers and doubles: the integer and
// real syntax, correct rounding (against exactly written halfway points and
// against the exact fallback on random texts), the overflow, underflow and
// power limits, and the absence of trapping floating-point exceptions.
#include "textio/reading/number_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "textio/arithmetic/powers_of_ten.h"
#include "textio/reading/number_conversion_testing.h"

namespace {

using textio::IntegerStatus;

constexpr std::uint64_t INFINITY_BITS = 0x7FF0000000000000;
constexpr std::uint64_t SIGN_BIT = 0x8000000000000000;
constexpr std::uint64_t SMALLEST_NORMAL_BITS = 0x0010000000000000;
constexpr std::uint64_t LARGEST_FINITE_BITS = 0x7FEFFFFFFFFFFFFF;

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }

textio::IntegerConversion integerOf(const std::string& text) {
  return textio::convertInteger(text.data(), text.size());
}
textio::RealConversion realOf(const std::string& text) { return textio::convertReal(text.data(), text.size()); }
textio::RealConversion exactRealOf(const std::string& text) {
  return textio::convertRealExactly(text.data(), text.size());
}

// Long-running checks run this many times longer with LAGTABLE_EXHAUSTIVE=1.
int exhaustiveScale() {
  const char* setting = std::getenv("LAGTABLE_EXHAUSTIVE");
  return setting != nullptr && std::string(setting) == "1" ? 200 : 1;
}

std::string flagsText(const textio::RealFlags& flags) {
  std::string text;
  if (flags.overflow) text += " overflow";
  if (flags.underflow) text += " underflow";
  if (flags.noDigits) text += " noDigits";
  if (flags.notAllUsed) text += " notAllUsed";
  return text.empty() ? " none" : text;
}

// --- Integers ---------------------------------------------------------------

struct IntegerCase {
  std::string text;
  std::int32_t value;
  IntegerStatus status;
};

TEST(ConvertInteger, Table) {
  const std::int32_t SMALLEST = -2147483647 - 1;
  const std::vector<IntegerCase> cases = {
      {"0", 0, IntegerStatus::OK},
      {"+0", 0, IntegerStatus::OK},
      {"-0", 0, IntegerStatus::OK},
      {"+17", 17, IntegerStatus::OK},
      {"-17", -17, IntegerStatus::OK},
      {"007", 7, IntegerStatus::OK},
      {"2147483647", 2147483647, IntegerStatus::OK},
      {"-2147483647", -2147483647, IntegerStatus::OK},
      {"0000000000002147483647", 2147483647, IntegerStatus::OK},
      {"2147483648", 0, IntegerStatus::OVERFLOW},
      {"+2147483648", 0, IntegerStatus::OVERFLOW},
      {"-2147483649", 0, IntegerStatus::OVERFLOW},
      {"99999999999", 0, IntegerStatus::OVERFLOW},
      {"99999999999a", 0, IntegerStatus::OVERFLOW},  // the first failing character decides
      {"-2147483648", SMALLEST, IntegerStatus::OK},
      {"-02147483648", 0, IntegerStatus::OVERFLOW},  // only that exact text
      {"+", 0, IntegerStatus::OK},
      {"-", 0, IntegerStatus::OK},
      {"", 0, IntegerStatus::OK},
      {"1.0", 0, IntegerStatus::INVALID_CHARACTER},
      {"1E3", 0, IntegerStatus::INVALID_CHARACTER},
      {"1D3", 0, IntegerStatus::INVALID_CHARACTER},
      {"12a", 0, IntegerStatus::INVALID_CHARACTER},
      {"--5", 0, IntegerStatus::INVALID_CHARACTER},
      {"+-5", 0, IntegerStatus::INVALID_CHARACTER},
      {"5-", 0, IntegerStatus::INVALID_CHARACTER},
      {"\xFF", 0, IntegerStatus::INVALID_CHARACTER},
      {"16#FF", 255, IntegerStatus::OK},
      {"16#ff", 255, IntegerStatus::OK},
      {"0#FF", 255, IntegerStatus::OK},
      {"00#FF", 255, IntegerStatus::OK},
      {"#FF", 255, IntegerStatus::OK},
      {"+#FF", 255, IntegerStatus::OK},
      {"2#1011", 11, IntegerStatus::OK},
      {"8#17", 15, IntegerStatus::OK},
      {"36#Z", 35, IntegerStatus::OK},
      {"36#z", 35, IntegerStatus::OK},
      {"10#2147483647", 2147483647, IntegerStatus::OK},
      {"-16#FF", -255, IntegerStatus::OK},
      {"-0#10", -16, IntegerStatus::OK},
      {"16#FFFFFFFF", -1, IntegerStatus::OK},
      {"2#11111111111111111111111111111111", -1, IntegerStatus::OK},
      {"16#80000000", SMALLEST, IntegerStatus::OK},
      {"-16#FFFFFFFF", 1, IntegerStatus::OK},  // negated in 32 bits
      {"-16#80000000", SMALLEST, IntegerStatus::OK},
      {"16#100000000", 0, IntegerStatus::OVERFLOW},
      {"10#2147483648", 0, IntegerStatus::OVERFLOW},
      {"-10#2147483648", 0, IntegerStatus::OVERFLOW},
      {"16#", 0, IntegerStatus::OK},
      {"#", 0, IntegerStatus::OK},
      {"16#G", 0, IntegerStatus::INVALID_CHARACTER},
      {"2#2", 0, IntegerStatus::INVALID_CHARACTER},
      {"16#-1", 0, IntegerStatus::INVALID_CHARACTER},
      {"16#F#F", 0, IntegerStatus::SECOND_HASH},
      {"16##", 0, IntegerStatus::SECOND_HASH},
      {"1#1", 0, IntegerStatus::BAD_BASE},
      {"37#1", 0, IntegerStatus::BAD_BASE},
      {"99999#1", 0, IntegerStatus::BAD_BASE},
      {std::string("12\x1A"
                   "34"),
       12, IntegerStatus::OK},
      {std::string("12\0"
                   "34",
                   5),
       12, IntegerStatus::OK},
      {std::string("12\0"
                   "x",
                   4),
       12, IntegerStatus::OK},
      {std::string("\x1A"
                   "x"),
       0, IntegerStatus::OK},
      {std::string("16#F\0"
                   "G",
                   6),
       15, IntegerStatus::OK},                                         // a NUL ends the digits in a base too
      {std::string("16#F\x1A"), 0, IntegerStatus::INVALID_CHARACTER},  // but a Ctrl-Z does not
      {std::string(300, '0') + "1", 1, IntegerStatus::OK},
  };
  for (const IntegerCase& c : cases) {
    const textio::IntegerConversion result = integerOf(c.text);
    EXPECT_EQ(result.status, c.status) << '"' << c.text << '"';
    EXPECT_EQ(result.value, c.value) << '"' << c.text << '"';
  }
}

// --- Real syntax and flags ----------------------------------------------------

struct RealCase {
  std::string text;
  std::uint64_t bits;
  textio::RealFlags flags;
};

constexpr textio::RealFlags NONE{};
constexpr textio::RealFlags OVERFLOW{true, false, false, false};
constexpr textio::RealFlags UNDERFLOW{false, true, false, false};
constexpr textio::RealFlags NOT_ALL_USED{false, false, false, true};
constexpr textio::RealFlags NO_NUMBER{false, false, true, true};

void expectReal(const RealCase& c) {
  for (const bool exact : {false, true}) {
    const textio::RealConversion result = exact ? exactRealOf(c.text) : realOf(c.text);
    const char* path = exact ? " (exact rounding)" : "";
    EXPECT_EQ(bitsOf(result.value), c.bits) << '"' << c.text << '"' << path << " gave " << result.value;
    EXPECT_EQ(flagsText(result.flags), flagsText(c.flags)) << '"' << c.text << '"' << path;
  }
}

TEST(ConvertReal, SyntaxAndFlags) {
  const std::vector<RealCase> cases = {
      {"1", bitsOf(1.0), NONE},
      {"1.", bitsOf(1.0), NONE},
      {"+1.0", bitsOf(1.0), NONE},
      {"-2.5", bitsOf(-2.5), NONE},
      {".5", bitsOf(0.5), NONE},
      {"+.5", bitsOf(0.5), NONE},
      {" \t\r\n5", bitsOf(5.0), NONE},
      {"1.5E3", bitsOf(1500.0), NONE},
      {"1.5e3", bitsOf(1500.0), NONE},
      {"1.5D3", bitsOf(1500.0), NONE},
      {"1.5d+3", bitsOf(1500.0), NONE},
      {"1.5+3", bitsOf(1500.0), NONE},
      {"1.5E-3", bitsOf(0.0015), NONE},
      {"15-4", bitsOf(0.0015), NONE},
      {"25-1", bitsOf(2.5), NONE},
      {"1e0005", bitsOf(1e5), NONE},
      {"1E+0000000000000000000000308", bitsOf(1e308), NONE},
      {"0", bitsOf(0.0), NONE},
      {"0.000", bitsOf(0.0), NONE},
      {"0E99999", bitsOf(0.0), NONE},
      {"0.0E-99999", bitsOf(0.0), NONE},
      {"-0", bitsOf(-0.0), NONE},
      {"-0.0", bitsOf(-0.0), NONE},
      {"1E308", bitsOf(1e308), NONE},
      {"1E309", INFINITY_BITS, OVERFLOW},
      {"1E99999", INFINITY_BITS, OVERFLOW},
      {"-1E400", INFINITY_BITS | SIGN_BIT, OVERFLOW},
      {"1E-320", bitsOf(1e-320), UNDERFLOW},
      {"1E-400", bitsOf(0.0), UNDERFLOW},
      {"-1E-400", bitsOf(-0.0), UNDERFLOW},
      {"1E-99999", bitsOf(0.0), UNDERFLOW},
      {"1.5Q3", bitsOf(1.5), NOT_ALL_USED},
      {"1.5E", bitsOf(1.5), NOT_ALL_USED},
      {"1.5E+", bitsOf(1.5), NOT_ALL_USED},
      {"1.5+", bitsOf(1.5), NOT_ALL_USED},
      {"1.5+-3", bitsOf(1.5), NOT_ALL_USED},  // a bare sign is the exponent's own sign
      {"1.5EE3", bitsOf(1.5), NOT_ALL_USED},
      {"1.2.3", bitsOf(1.2), NOT_ALL_USED},
      {"1.5x", bitsOf(1.5), NOT_ALL_USED},
      {"0x10", bitsOf(0.0), NOT_ALL_USED},
      {"1E3x", bitsOf(1000.0), NOT_ALL_USED},
      {"1.5\x1A", bitsOf(1.5), NOT_ALL_USED},
      {std::string("1.5\0", 4), bitsOf(1.5), NOT_ALL_USED},
      {".", bitsOf(0.0), NO_NUMBER},
      {"+", bitsOf(0.0), NO_NUMBER},
      {"-", bitsOf(0.0), NO_NUMBER},
      {"+.", bitsOf(0.0), NO_NUMBER},
      {"E5", bitsOf(0.0), NO_NUMBER},
      {"abc", bitsOf(0.0), NO_NUMBER},
      {"INF", bitsOf(0.0), NO_NUMBER},
      {"- 5", bitsOf(0.0), NO_NUMBER},
      {"", bitsOf(0.0), {false, false, true, false}},
  };
  for (const RealCase& c : cases) expectReal(c);
}

// An exponent beyond 5200 counts as 5201, and a power of ten beyond 5200
// either way decides overflow or zero whatever the digits (only texts of
// thousands of characters can tell these rules from plain rounding).
TEST(ConvertReal, PowerLimits) {
  const std::string tinyDigits = "0." + std::string(5300, '0') + "1";
  expectReal({tinyDigits + "E5400", bitsOf(1e-100), NONE});
  expectReal({"1" + std::string(5300, '0') + "E-5400", bitsOf(1e99), NONE});
  expectReal({std::string(6000, '1') + "E-5250", bitsOf(0.0), UNDERFLOW});
  expectReal({"-" + std::string(6000, '1') + "E-5250", bitsOf(-0.0), UNDERFLOW});
  expectReal({"0." + std::string(6000, '1') + "E5250", INFINITY_BITS, OVERFLOW});
}

// Values whose correct rounding is known by reasoning about their distance
// to the neighbouring doubles.
TEST(ConvertReal, CorrectlyRoundedValues) {
  const std::vector<RealCase> cases = {
      // 2^54 + 3 lies halfway between 2^54 + 2 and 2^54 + 4; ties go to the even 2^54 + 4.
      {"18014398509481987", bitsOf(18014398509481988.0), NONE},
      // 2^53 + 1 is halfway between 2^53 and 2^53 + 2: the even one is 2^53.
      {"9007199254740993", bitsOf(9007199254740992.0), NONE},
      // Just above that halfway point, from a digit far beyond the 17th.
      {"9007199254740993.0000000000000000001", bitsOf(9007199254740994.0), NONE},
      {"9007199254740992.9999999999999999999", bitsOf(9007199254740992.0), NONE},
      // 2^-1022 = 2.22507385850720138...e-308; the halfway point below it
      // (2^-1022 - 2^-1075) is 2.22507385850720113...e-308.
      {"2.2250738585072011e-308", 0x000FFFFFFFFFFFFF, UNDERFLOW},
      {"2.2250738585072012e-308", SMALLEST_NORMAL_BITS, UNDERFLOW},  // rounds up to 2^-1022 from below
      {"2.2250738585072014e-308", SMALLEST_NORMAL_BITS, NONE},
      // 2^-1074 = 4.94065645841246544...e-324, half of it 2.47032822920623272...e-324.
      {"4.9406564584124654e-324", 0x0000000000000001, UNDERFLOW},
      {"2.4703282292062327e-324", 0, UNDERFLOW},
      {"2.4703282292062328e-324", 0x0000000000000001, UNDERFLOW},
      // The largest double is 1.79769313486231570...e308; the halfway point
      // to 2^1024 is 1.79769313486231580...e308 (it rounds up, to infinity).
      {"1.7976931348623157e308", LARGEST_FINITE_BITS, NONE},
      {"1.7976931348623158e308", LARGEST_FINITE_BITS, NONE},
      {"1.7976931348623159e308", INFINITY_BITS, OVERFLOW},
      {"0.1", 0x3FB999999999999A, NONE},
      {"0.123456789012", bitsOf(0.123456789012), NONE},
      {"1E-5", bitsOf(1e-5), NONE},
      {"1E23", bitsOf(1e23), NONE},
      {"8.98846567431158e307", bitsOf(8.98846567431158e307), NONE},
      // Long texts: within 10^-250 of 1/3, and 1 below 10^250; neither lies
      // near a halfway point.
      {"0." + std::string(250, '3'), 0x3FD5555555555555, NONE},
      {std::string(250, '9'), bitsOf(1e250), NONE},
  };
  for (const RealCase& c : cases) expectReal(c);
}

// --- Exactly written doubles and halfway points ---------------------------------

// The exact decimal digits of m * 2^e, with the power of ten of the last digit.
struct ExactDecimal {
  std::string digits;
  int exponent = 0;
};

ExactDecimal exactDecimal(std::uint64_t m, int e) {
  constexpr std::uint32_t BASE = 1000000000;
  std::vector<std::uint32_t> limbs;  // base 10^9, least significant first
  for (; m != 0; m /= BASE) limbs.push_back(static_cast<std::uint32_t>(m % BASE));
  if (limbs.empty()) limbs.push_back(0);
  const auto multiply = [&limbs](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t value = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(value % BASE);
      carry = value / BASE;
    }
    for (; carry != 0; carry /= BASE) limbs.push_back(static_cast<std::uint32_t>(carry % BASE));
  };
  ExactDecimal result;
  if (e >= 0) {
    for (; e >= 29; e -= 29) multiply(std::uint32_t{1} << 29);
    multiply(std::uint32_t{1} << e);
  } else {
    result.exponent = e;  // m * 2^e = m * 5^-e * 10^e
    int k = -e;
    for (; k >= 13; k -= 13) multiply(1220703125);
    std::uint32_t rest = 1;
    for (; k > 0; --k) rest *= 5;
    multiply(rest);
  }
  result.digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    result.digits += std::string(9 - part.size(), '0') + part;
  }
  return result;
}

std::string textOf(const ExactDecimal& decimal) { return decimal.digits + "E" + std::to_string(decimal.exponent); }

// The significand and exponent of the unit of a finite double: value = m * 2^e.
void decompose(std::uint64_t bits, std::uint64_t& m, int& e) {
  const auto biased = static_cast<int>(bits >> 52);
  m = bits & 0x000FFFFFFFFFFFFF;
  e = -1074;
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
}

// For the double with these bits: its exact text converts to it; the exact
// halfway point to the next double up goes to the even one of the two; a
// text a little above that point goes up and one a little below goes down.
// The additions reach 60 digits beyond the halfway point, so near the
// subnormals the texts are longer than the 800 digits held exactly.
void expectNeighbourhood(std::uint64_t bits, bool negative) {
  std::uint64_t m = 0;
  int e = 0;
  decompose(bits, m, e);
  const std::string sign = negative ? "-" : "";
  const std::uint64_t signBit = negative ? SIGN_BIT : 0;
  const bool belowNormal = bits < SMALLEST_NORMAL_BITS;
  const auto flagsFor = [belowNormal](std::uint64_t result) {
    textio::RealFlags flags;
    flags.overflow = result == INFINITY_BITS;
    flags.underflow = belowNormal;
    return flags;
  };
  if (bits != 0) expectReal({sign + textOf(exactDecimal(m, e)), bits | signBit, flagsFor(bits)});

  ExactDecimal halfway = exactDecimal(2 * m + 1, e - 1);
  const std::uint64_t even = (bits & 1) == 0 ? bits : bits + 1;
  expectReal({sign + textOf(halfway), even | signBit, flagsFor(even)});

  const ExactDecimal above{halfway.digits + std::string(60, '0') + "1", halfway.exponent - 61};
  expectReal({sign + textOf(above), (bits + 1) | signBit, flagsFor(bits + 1)});

  ExactDecimal below = halfway;
  std::size_t i = below.digits.size();
  while (below.digits[--i] == '0') below.digits[i] = '9';
  --below.digits[i];
  below.digits += std::string(60, '9');
  below.exponent -= 60;
  expectReal({sign + textOf(below), bits | signBit, flagsFor(bits)});
}

TEST(ConvertReal, HalfwayPointsOfEdgeDoubles) {
  for (const std::uint64_t bits :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{0x000FFFFFFFFFFFFF}, SMALLEST_NORMAL_BITS,
        SMALLEST_NORMAL_BITS + 1, bitsOf(1.0), bitsOf(1.0) - 1, bitsOf(9007199254740992.0), bitsOf(1e22), bitsOf(1e23),
        LARGEST_FINITE_BITS - 1, LARGEST_FINITE_BITS}) {
    expectNeighbourhood(bits, false);
  }
  expectNeighbourhood(LARGEST_FINITE_BITS, true);
  expectNeighbourhood(0x000FFFFFFFFFFFFF, true);
  // The exact texts of 2^-1022 and of the largest subnormal on either side of the underflow line.
  expectReal({textOf(exactDecimal(1, -1022)), SMALLEST_NORMAL_BITS, NONE});
}

TEST(ConvertReal, HalfwayPointsOfRandomDoubles) {
  std::mt19937_64 random(20240611);
  const int count = 300 * exhaustiveScale();
  for (int i = 0; i < count; ++i) {
    // Uniform over the bit patterns of the finite doubles: every binary exponent alike.
    const std::uint64_t bits = random() % LARGEST_FINITE_BITS + 1;
    expectNeighbourhood(bits, (random() & 1) != 0);
    if (HasFailure()) return;
  }
}

// --- Fast paths against the exact rounding ---------------------------------------

void expectSameAsExact(const std::string& text) {
  const textio::RealConversion fast = realOf(text);
  const textio::RealConversion exact = exactRealOf(text);
  ASSERT_EQ(bitsOf(fast.value), bitsOf(exact.value)) << '"' << text << '"';
  ASSERT_EQ(flagsText(fast.flags), flagsText(exact.flags)) << '"' << text << '"';
}

std::string randomDigits(std::mt19937_64& random, std::size_t count) {
  std::string digits(count, '0');
  for (char& digit : digits) digit = static_cast<char>('0' + random() % 10);
  return digits;
}

// Random texts of every shape: short and long significands (up to the
// 259 characters a value may have), a point anywhere or none, every
// exponent form, powers across the whole range of the doubles and beyond.
// A number below the bound, as a count or a length.
std::size_t below(std::mt19937_64& random, std::size_t bound) { return static_cast<std::size_t>(random() % bound); }

std::string randomRealText(std::mt19937_64& random) {
  std::string text;
  if (random() % 4 == 0) text += random() % 2 == 0 ? "-" : "+";
  const unsigned shape = random() % 8;
  std::size_t length = 0;
  if (shape < 3) {
    length = 1 + below(random, 19);
  } else if (shape < 5) {
    length = 15 + below(random, 10);
  } else if (shape < 7) {
    length = 20 + below(random, 60);
  } else {
    length = 80 + below(random, 170);
  }
  std::string digits = randomDigits(random, length);
  if (random() % 3 == 0) digits.insert(0, std::string(below(random, 30), '0'));
  if (random() % 3 == 0) digits += std::string(below(random, 30), '0');
  if (random() % 2 == 0) digits.insert(below(random, digits.size() + 1), ".");
  text += digits;
  const int exponent = static_cast<int>(random() % 760) - 380 - (shape == 7 ? static_cast<int>(random() % 250) : 0);
  static const char* const FORMS[] = {"E", "e", "D", "d", ""};
  const char* form = FORMS[random() % 5];
  if (*form == '\0' && exponent >= 0) {
    text += "+" + std::to_string(exponent);
  } else {
    text += form + std::to_string(exponent);
  }
  return text;
}

TEST(ConvertReal, FastPathsAgreeWithExactRoundingOnRandomTexts) {
  std::mt19937_64 random(7);
  const int count = 50000 * exhaustiveScale();
  for (int i = 0; i < count; ++i) {
    expectSameAsExact(randomRealText(random));
    if (HasFatalFailure()) return;
  }
}

// Every power of ten in the product table, with significands of every length.
TEST(ConvertReal, FastPathsAgreeWithExactRoundingForEveryTablePower) {
  std::mt19937_64 random(11);
  for (std::int32_t power = textio::SMALLEST_TABLE_POWER; power <= textio::LARGEST_TABLE_POWER; ++power) {
    const std::string exponent = "E" + std::to_string(power);
    for (const std::string& digits :
         {std::string("1"), std::string("9007199254740993"), std::string("9999999999999999999"),
          std::string("18446744073709551615"), randomDigits(random, 1 + below(random, 19)),
          randomDigits(random, 20 + below(random, 30))}) {
      expectSameAsExact(digits + exponent);
      if (HasFatalFailure()) return;
    }
  }
}

// The run-time tests these flags after the matrix products: converting
// input must never leave overflow, invalid or division by zero behind.
TEST(ConvertReal, RaisesNoTrappingFloatingPointException) {
  const std::vector<std::string> texts = {"1E309",
                                          "-1E99999",
                                          "1.7976931348623159e308",
                                          "1.7976931348623158e308",
                                          "9" + std::string(250, '9'),
                                          "1E-400",
                                          "4.9406564584124654e-324",
                                          "2.4703282292062328e-324",
                                          "2.2250738585072012e-308",
                                          "1E-320",
                                          "0." + std::string(250, '0') + "1E-100",
                                          "123456789012345678901234567890E280",
                                          "1E22",
                                          "9007199254740993E-22",
                                          "0.123456789012",
                                          "1E-5",
                                          "abc",
                                          "-0"};
  std::feclearexcept(FE_ALL_EXCEPT);
  for (const std::string& text : texts) {
    static_cast<void>(realOf(text));
    static_cast<void>(exactRealOf(text));
  }
  EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);
}

}  // namespace
