// The characters of I and F fields and the 17-digit decimal form of doubles,
// on the values that decide each rule: rounding edges, carries, the 16-digit
// limit, signs of values that show as zero, widths too small, specials.
#include "textio/editing/field_editing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "textio/editing/decimal_string_exact.h"
#include "textio/editing/field_editing_testing.h"

namespace {

using textio::DecimalString;

// Pins the exact characters of number fields with tables of values and expected texts. Fixed
// fields go through fixed(), which formats each value with both the fast and the exact routine,
// reports a difference and returns the fast text for comparison. Both routines, and the integer
// one, write through field(), which watches the bytes around the field. The decimal strings
// beneath the fields are checked separately, with both conversions held to the same digits,
// exponent and sign. NaNs are built from their bits, because the bits decide which text they show.
double fromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

// The field, written into a buffer with guard bytes on both sides so that a
// write outside the w characters shows up as a changed guard.
template <typename Writer>
std::string field(std::int32_t width, Writer writer) {
  constexpr std::size_t GUARD = 16;
  // No field contains the byte 0x7f, so anything written over a guard is noticed. With a width of
  // 0 the buffer is guards alone.
  std::vector<char> buffer(static_cast<std::size_t>(width) + 2 * GUARD, '\x7f');
  writer(buffer.data() + GUARD);
  for (std::size_t i = 0; i < GUARD; ++i) {
    EXPECT_EQ(buffer[i], '\x7f') << "written before the field";
    EXPECT_EQ(buffer[GUARD + static_cast<std::size_t>(width) + i], '\x7f') << "written after the field";
  }
  // The length comes from the width, as the writers need not end the field with a zero byte.
  return std::string(buffer.data() + GUARD, static_cast<std::size_t>(width));
}

std::string fixed(double value, std::int32_t width, std::int32_t digits) {
  std::string fast = field(width, [&](char* out) { textio::formatFixedField(value, width, digits, out); });
  const std::string exact = field(width, [&](char* out) { textio::exactFixedField(value, width, digits, out); });
  // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; the caller
  // still compares the fast text.
  EXPECT_EQ(fast, exact) << "fast and exact fields differ for " << value;
  return fast;
}

std::string integer(std::int32_t value, std::int32_t width, std::int32_t minimumDigits) {
  return field(width, [&](char* out) { textio::formatIntegerField(value, width, minimumDigits, out); });
}

// The expected text must be exactly width characters long, blanks included, because field()
// returns that many.
struct FixedCase {
  double value;
  std::int32_t width;
  std::int32_t digits;
  const char* expected;
};

void expectFields(const std::vector<FixedCase>& cases) {
  for (const FixedCase& c : cases) {
    // The hexadecimal form in the message identifies the double exactly, where a short decimal
    // could stand for several.
    EXPECT_EQ(fixed(c.value, c.width, c.digits), c.expected)
        << "F" << c.width << "." << c.digits << " of " << std::hexfloat << c.value;
  }
}

TEST(FixedField, ProbabilityFieldsOfTheTable) {
  expectFields({
      {0.0, 7, 4, "  .0000"},       {-0.0, 7, 4, "  .0000"},        {0.5, 7, 4, "  .5000"},
      {1.0, 7, 4, " 1.0000"},       {-1.0, 7, 4, "-1.0000"},        {-0.25, 7, 4, " -.2500"},
      {0.12345, 7, 4, "  .1235"},   {1.0 / 3.0, 7, 4, "  .3333"},   {2.0 / 3.0, 7, 4, "  .6667"},
      {0.99995, 7, 4, " 1.0000"},   {0.999949999, 7, 4, "  .9999"}, {0.00005, 7, 4, "  .0001"},
      {-0.00005, 7, 4, " -.0001"},  {0.00001, 7, 4, "  .0000"},     {-0.00004, 7, 4, "  .0000"},
      {-0.000001, 7, 4, "  .0000"}, {0.00035, 7, 4, "  .0004"},     {0.01005, 7, 4, "  .0101"},
      {9.99995, 7, 4, "10.0000"},   {99.99995, 7, 4, "99.9999"},    {12.5, 7, 4, "12.5000"},
      {-9.9999, 7, 4, "-9.9999"},   {-9.99995, 7, 4, "*******"},    {-10.0, 7, 4, "*******"},
      {100.0, 7, 4, "*******"},     {1e300, 7, 4, "*******"},       {99.9999, 7, 4, "99.9999"},
      {-99.9999, 7, 4, "*******"},  {0.86, 7, 4, "  .8600"},        {0.14, 7, 4, "  .1400"},
  });
}

// The text is cut or padded to the width and no stars appear, even with 40 fraction digits in 10
// characters. Infinity loses its sign. Among the NaNs, the top fraction bit separates quiet from
// signalling, and the negative quiet one with no other fraction bit set is 1#IND.
TEST(FixedField, SpecialValuesShowTheirTextPaddedWithPoints) {
  const double infinity = HUGE_VAL;
  expectFields({
      {infinity, 7, 4, "1#INF.."},
      {-infinity, 7, 4, "1#INF.."},
      {fromBits(0xFFF8000000000000U), 7, 4, "1#IND.."},
      {fromBits(0x7FF8000000000000U), 7, 4, "1#QNAN."},
      {fromBits(0xFFF8000000000001U), 7, 4, "1#QNAN."},
      {fromBits(0x7FF0000000000001U), 7, 4, "1#SNAN."},
      {fromBits(0xFFF7FFFFFFFFFFFFU), 7, 4, "1#SNAN."},
      {infinity, 3, 1, "1#I"},
      {fromBits(0x7FF8000000000000U), 6, 0, "1#QNAN"},
      {fromBits(0x7FF8000000000000U), 1, 9, "1"},
      {infinity, 10, 40, "1#INF....."},
  });
}

// Without fraction digits the point stays and a zero is written before it, so the shortest field
// takes two characters and 0.3 in width 1 gives a star. Halves go away from zero: 2.5 gives 3. and
// -0.5 gives -1., while -0.7 does not fit in two characters.
TEST(FixedField, NoFractionDigits) {
  expectFields({
      {0.3, 5, 0, "   0."},
      {-0.3, 5, 0, "   0."},
      {0.0, 5, 0, "   0."},
      {-0.0, 2, 0, "0."},
      {0.5, 5, 0, "   1."},
      {-0.5, 5, 0, "  -1."},
      {0.7, 2, 0, "1."},
      {-0.7, 2, 0, "**"},
      {2.5, 5, 0, "   3."},
      {0.04, 5, 0, "   0."},
      {99.5, 4, 0, "100."},
      {99.5, 3, 0, "***"},
      {1e20, 30, 0, "        100000000000000000000."},
      {0.3, 1, 0, "*"},
  });
}

TEST(FixedField, ValuesThatShowAsZeroLoseTheirSign) {
  expectFields({
      {-0.0004, 5, 3, " .000"},
      {-0.0005, 5, 3, "-.001"},
      {-0.00049999, 5, 3, " .000"},
      {-1e-300, 7, 4, "  .0000"},
      {-DBL_TRUE_MIN, 7, 4, "  .0000"},
      {-0.049, 3, 1, " .0"},
      {-0.05, 3, 1, "-.1"},
  });
}

// Four fraction digits need five characters with the point and six with a sign. A width of 0
// yields an empty field, with no room even for a star.
TEST(FixedField, WidthJustTooSmall) {
  expectFields({
      {0.5, 5, 4, ".5000"},
      {0.5, 4, 4, "****"},
      {-0.5, 6, 4, "-.5000"},
      {-0.5, 5, 4, "*****"},
      {12.5, 7, 4, "12.5000"},
      {12.5, 6, 4, "******"},
      {0.5, 0, 4, ""},
      {0.5, 0, 0, ""},
      {0.5, 2, 4, "**"},
  });
}

// Beyond 16 significant digits the field shows zeros, and the 17-digit
// string is rounded again at the 16th.
TEST(FixedField, SixteenSignificantDigitsAtMost) {
  const double belowOne = std::nextafter(1.0, 0.0);  // "99999999999999989", exponent 0
  // At the 16th digit belowOne is cut from ...989 to ...99, and the 17th place shows 0. With 15
  // places the remaining 89 rounds up and carries through all the nines to 1.000000000000000. In
  // 123456789012345678 the string ends in 4568, which becomes 457 followed by two zeros.
  expectFields({
      {0.1, 30, 25, "    .1000000000000000000000000"},
      {1.0 / 3.0, 25, 20, "    .33333333333333330000"},
      {2.0 / 3.0, 25, 20, "    .66666666666666660000"},
      {belowOne, 20, 17, "  .99999999999999990"},
      {belowOne, 20, 16, "   .9999999999999999"},
      {belowOne, 20, 15, "   1.000000000000000"},
      {belowOne, 20, 14, "    1.00000000000000"},
      {1e-6, 30, 25, "    .0000010000000000000000000"},  // "99999999999999995", exponent -5
      {123456789012345678.0, 20, 0, " 123456789012345700."},
      {1e-14, 20, 16, "   .0000000000000100"},
      {-1e-14, 20, 16, "  -.0000000000000100"},
      {9007199254740993.0, 20, 1, "  9007199254740992.0"},
  });
}

TEST(FixedField, LargeWidthsAndFractionDigits) {
  // 90 blanks, 16 digits, 293 zeros and the point make 400; the number itself has 309 digits.
  std::string maxText = std::string(90, ' ') + "1797693134862316" + std::string(293, '0') + ".";
  EXPECT_EQ(fixed(DBL_MAX, 400, 0), maxText);
  // The first nonzero digit is in the 324th place, so 350 places show 323 zeros, the 16 digits and
  // 11 more zeros.
  std::string minText = std::string(49, ' ') + "." + std::string(323, '0') + "4940656458412465" + std::string(11, '0');
  EXPECT_EQ(fixed(DBL_TRUE_MIN, 400, 350), minText);
  // The 323rd place, the first one cut off, is still 0, so nothing rounds up, and the negative
  // value below shows no sign.
  EXPECT_EQ(fixed(DBL_TRUE_MIN, 400, 322), std::string(77, ' ') + "." + std::string(322, '0'));
  EXPECT_EQ(fixed(-DBL_TRUE_MIN, 400, 322), std::string(77, ' ') + "." + std::string(322, '0'));
  EXPECT_EQ(fixed(0.5, 64, 60), "   .5" + std::string(59, '0'));
  EXPECT_EQ(fixed(0.5, 10, 2000000000), "**********");
  // The digit count is the largest 32-bit integer: adding one for the point in 32 bits would
  // overflow, yet the answer has to be ten stars.
  EXPECT_EQ(fixed(-1e300, 10, 2147483647), "**********");
  EXPECT_EQ(fixed(0.25, 40, 28), "           .2500000000000000000000000000");
}

// 0.125 and 1/32 are exact in binary and test the tie itself: rounding to even would give .12 and
// .0312 in place of .13 and .0313.
TEST(FixedField, RoundingTakesTheSeventeenDigitStringNotTheDouble) {
  // Each double lies just below the decimal half written, but its 17-digit
  // string is that decimal, which rounds up.
  expectFields({
      {0.00035, 7, 4, "  .0004"},
      {0.01005, 7, 4, "  .0101"},
      {0.125, 5, 2, "  .13"},
      {1.0 / 32.0, 7, 4, "  .0313"},
  });
  // These doubles lie below the half and so does their 17-digit string.
  expectFields({{1.005, 5, 2, " 1.00"}, {2.675, 5, 2, " 2.67"}});
}

// One value is tried in widths 1 and 3. The minus sign takes a character, so -99 just fills three
// and -100 gives stars.
TEST(IntegerField, LabelsAndLagNumbers) {
  struct Case {
    std::int32_t value;
    const char* i1;
    const char* i3;
  };
  const Case cases[] = {{0, "0", "  0"},   {9, "9", "  9"},   {10, "*", " 10"},   {-1, "*", " -1"},
                        {-99, "*", "-99"}, {999, "*", "999"}, {1000, "*", "***"}, {-100, "*", "***"}};
  for (const Case& c : cases) {
    EXPECT_EQ(integer(c.value, 1, 1), c.i1) << c.value;
    EXPECT_EQ(integer(c.value, 3, 1), c.i3) << c.value;
  }
}

// The least digit count pads with zeros, and the sign comes on top: -7 with three digits needs
// four characters. Zero with a least count of 0 has no digits and leaves blanks.
TEST(IntegerField, LeastDigitsAndExtremes) {
  EXPECT_EQ(integer(7, 5, 3), "  007");
  EXPECT_EQ(integer(-7, 5, 3), " -007");
  EXPECT_EQ(integer(-7, 3, 3), "***");
  EXPECT_EQ(integer(123, 15, 12), "   000000000123");
  EXPECT_EQ(integer(0, 3, 0), "   ");
  EXPECT_EQ(integer(0, 3, 2), " 00");
  EXPECT_EQ(integer(5, 0, 1), "");
  // The magnitude 2147483648 does not fit a signed 32-bit integer, so a plain negation would
  // overflow. With its sign it needs 11 characters, hence the stars in width 10.
  EXPECT_EQ(integer(INT32_MIN, 12, 1), " -2147483648");
  EXPECT_EQ(integer(INT32_MIN, 10, 1), "**********");
  EXPECT_EQ(integer(INT32_MAX, 10, 1), "2147483647");
  EXPECT_EQ(integer(1, 4, 2147483647), "****");
}

// The digits stand behind the point and trailing zeros are dropped: the value is 0.digits *
// 10^exponent, so 1.5 is "15" with exponent 1 and 10.0 is "1" with exponent 2.
struct DecimalCase {
  double value;
  const char* digits;
  std::int32_t exponent;
  bool negative;
};

void expectDecimalStrings(const std::vector<DecimalCase>& cases) {
  for (const DecimalCase& c : cases) {
    for (const DecimalString& d : {textio::toDecimalString(c.value), textio::exactDecimalString(c.value)}) {
      EXPECT_EQ(d.text(), c.digits) << std::hexfloat << c.value;
      EXPECT_EQ(d.exponent, c.exponent) << std::hexfloat << c.value;
      EXPECT_EQ(d.negative, c.negative) << std::hexfloat << c.value;
      EXPECT_EQ(d.finite, true) << std::hexfloat << c.value;
    }
  }
}

// 2^60 is 1152921504606846976. Its first 17 digits end in 8469 and the rest, 76, rounds them up to
// 8470; the zero is dropped, which leaves 16 digits.
TEST(DecimalString, SeventeenDigitsRoundedHalfUp) {
  expectDecimalStrings({
      {0.1, "10000000000000001", 0, false},
      {0.3, "29999999999999999", 0, false},
      {1.0 / 3.0, "33333333333333331", 0, false},
      {2.0 / 3.0, "66666666666666663", 0, false},
      {0.5, "5", 0, false},
      {-1.5, "15", 1, true},
      {1e23, "99999999999999992", 23, false},
      {123456789012345678.0, "12345678901234568", 18, false},
      {9007199254740992.0, "9007199254740992", 16, false},
      {18446744073709551616.0, "18446744073709552", 20, false},
      {9223372036854775808.0, "92233720368547758", 19, false},
      {1152921504606846976.0, "1152921504606847", 19, false},
  });
}

// Exact ties that tell half up from half to even: the 17th digit is an even 2 followed by a lone
// 5, so rounding to even would keep 312 and 562 where 313 and 563 are expected.
TEST(DecimalString, EighteenthDigitExactlyFive) {
  expectDecimalStrings({
      {1.0 + 0x1p-17, "10000076293945313", 1, false},  // 1.00000762939453125
      {0.5 + 0x1p-18, "50000381469726563", 0, false},  // 0.500003814697265625
      {-(0.5 + 0x1p-18), "50000381469726563", 0, true},
  });
}

// Rounding up seventeen nines gives a one with zeros, so the digits shrink to "1" and the exponent
// rises by one, for 1e-14 from -14 to -13.
TEST(DecimalString, SeventeenNinesCarryOutOfTheFirstDigit) {
  // These doubles lie below the power of ten by less than half a unit in
  // the 17th digit.
  expectDecimalStrings({
      {1e-14, "1", -13, false},
      {1e98, "1", 99, false},
      {1e153, "1", 154, false},
      {1e-305, "1", -304, false},
  });
}

// Subnormals get all 17 digits as well, although the smallest has a single significant bit.
// DBL_MIN - DBL_TRUE_MIN is the largest subnormal, just below the change to normal numbers.
TEST(DecimalString, PowersOfTenAndExtremes) {
  expectDecimalStrings({
      {1.0, "1", 1, false},
      {10.0, "1", 2, false},
      {1e22, "1", 23, false},
      {1e20, "1", 21, false},
      {1e-5, "10000000000000001", -4, false},
      {DBL_MAX, "17976931348623157", 309, false},
      {DBL_MIN, "22250738585072014", -307, false},
      {DBL_TRUE_MIN, "49406564584124654", -323, false},
      {3 * DBL_TRUE_MIN, "14821969375237396", -322, false},
      {DBL_MIN - DBL_TRUE_MIN, "22250738585072009", -307, false},
      {-DBL_TRUE_MIN, "49406564584124654", -323, true},
  });
}

TEST(DecimalString, ZeroAndSpecials) {
  // Negative zero is expected without a sign, so it cannot be told from zero in this form.
  expectDecimalStrings({{0.0, "0", 0, false}, {-0.0, "0", 0, false}});
  struct Special {
    std::uint64_t bits;
    const char* text;
    bool negative;
  };
  const Special specials[] = {
      {0x7FF0000000000000U, "1#INF", false},  {0xFFF0000000000000U, "1#INF", true},
      {0xFFF8000000000000U, "1#IND", true},   {0x7FF8000000000000U, "1#QNAN", false},
      {0xFFF8000000000001U, "1#QNAN", true},  {0x7FFFFFFFFFFFFFFFU, "1#QNAN", false},
      {0x7FF0000000000001U, "1#SNAN", false}, {0xFFF7FFFFFFFFFFFFU, "1#SNAN", true},
  };
  for (const Special& s : specials) {
    const DecimalString d = textio::toDecimalString(fromBits(s.bits));
    EXPECT_EQ(d.text(), s.text) << std::hex << s.bits;
    // Unlike the field text, the decimal form keeps the sign of infinities and NaNs.
    EXPECT_EQ(d.negative, s.negative) << std::hex << s.bits;
    EXPECT_FALSE(d.finite) << std::hex << s.bits;
  }
}

}  // namespace
