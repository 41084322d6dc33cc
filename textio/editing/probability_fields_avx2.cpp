// F7.4 fields four at a time in 256-bit vectors (AVX2).
//
// Each lane finds the shown number N = floor(|value| * 10^4 + 1/2) in double
// arithmetic: below 100, X = |value| * 10^4 is below 2^20, so the rounded
// product lies within 2^-33 of the exact one, and X rounded to the nearest
// integer is N unless the fraction of X lies within 2^-30 of one half. That
// window also holds every fraction for which the 17-digit decimal form could
// round the other way (those lie within 5 * 10^-12 of the half). The seven
// characters are then looked up by index: the two head characters (blanks,
// sign, whole digits), the point and four digits. Lanes of 100 and more, of
// NaNs and infinities, of fractions near one half and of values too wide for
// the field are edited again afterwards by formatFixedField; the first three
// kinds compute with 0 instead, so the arithmetic raises no invalid operation
// and no overflow. The vector loop calls nothing, so its constants stay in
// registers.
//
// The width is 256 bits on purpose: the fields are edited between the writes
// of the record's blocks, and 512-bit instructions would hold the processor
// at a lower clock for the system's write path as well.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "textio/arithmetic/double_bits.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/probability_fields.h"
#include "textio/editing/probability_fields_testing.h"

namespace textio {

namespace {

#define FIELD_TARGET __attribute__((target("avx2")))

constexpr std::size_t LANES = 4;
// Blocks of four edited before the lanes they could not decide are redone.
constexpr std::size_t BLOCKS_PER_PASS = 64;

FIELD_TARGET inline __m256i broadcast(std::uint64_t value) { return _mm256_set1_epi64x(static_cast<long long>(value)); }

// floor(x / divisor) for the low 32 bits of x, by a 32 x 32-bit product and
// a shift.
FIELD_TARGET inline __m256i divide(__m256i x, __m256i multiplier, int shift) {
  return _mm256_srli_epi64(_mm256_mul_epu32(x, multiplier), shift);
}

// The constants of the vector loop, made once per call.
struct FieldConstants {
  __m256i signBit;
  __m256i belowLargestBound;
  __m256d tenThousand;
  __m256d integerOffset;
  __m256i integerOffsetBits;
  __m256d nearHalfBound;
  __m256i widestPositive;
  __m256i widestNegative;
  __m256i tenThousandInteger;
  __m256i byTenThousand;
  __m256i byHundred;
  __m256i hundred;
  __m256i byTen;
  __m256i ten;
  __m256i fieldOrder;
  __m256i characters;
  __m256i pointIndex;
  __m256i blankFirst;
  __m256i blankSecond;
  __m256i minusStepFirst;
  __m256i minusStepSecond;
  __m256i packPairs;
};

FIELD_TARGET FieldConstants fieldConstants() {
  FieldConstants k;
  k.signBit = broadcast(SIGN_BIT);
  k.belowLargestBound = broadcast(LARGEST_PROBABILITY_BOUND - 1);
  k.tenThousand = _mm256_set1_pd(1e4);
  // 2^52 + x holds x rounded to an integer in its low bits, for 0 <= x < 2^51.
  k.integerOffset = _mm256_set1_pd(0x1p52);
  k.integerOffsetBits = broadcast(0x4330000000000000U);
  k.nearHalfBound = _mm256_set1_pd(0.5 - 0x1p-30);
  k.widestPositive = broadcast(999999);
  k.widestNegative = broadcast(99999);
  k.tenThousandInteger = broadcast(10000);
  k.byTenThousand = broadcast(3518437209);
  k.byHundred = broadcast(1374389535);
  k.hundred = broadcast(100);
  k.byTen = _mm256_set1_epi16(6554);
  k.ten = _mm256_set1_epi16(10);
  // Bytes of a lane after the digits are taken apart: d1 d2 d3 d4 w1 w2 0 0;
  // ordered as the field: w1 w2 . d1 d2 d3 d4, then one byte that the next
  // field writes over.
  k.fieldOrder =
      _mm256_setr_epi64x(static_cast<long long>(0x8003020100800504), static_cast<long long>(0x800B0A0908800D0C),
                         static_cast<long long>(0x8003020100800504), static_cast<long long>(0x800B0A0908800D0C));
  // Characters by index: the digits, then blank (10), minus (11), point (12).
  k.characters = _mm256_setr_epi64x(0x3736353433323130, 0x0000002E2D203938, 0x3736353433323130, 0x0000002E2D203938);
  k.pointIndex = broadcast(std::uint64_t{12} << 16);
  k.blankFirst = broadcast(10);
  k.blankSecond = broadcast(std::uint64_t{10} << 8);
  k.minusStepFirst = broadcast(1);
  k.minusStepSecond = broadcast(std::uint64_t{1} << 8);
  // Two fields of seven characters side by side in each 128-bit half.
  k.packPairs = _mm256_setr_epi64x(0x0806050403020100, static_cast<long long>(0x80800E0D0C0B0A09), 0x0806050403020100,
                                   static_cast<long long>(0x80800E0D0C0B0A09));
  return k;
}

// Edits one block of four values into its fields; returns the lanes whose
// fields formatFixedField must write, one bit each.
FIELD_TARGET inline __attribute__((always_inline)) unsigned editBlock(const FieldConstants& k, const double* values,
                                                                      char* out) {
  const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values));
  const __m256i magnitudeBits = _mm256_andnot_si256(k.signBit, bits);
  // The magnitude has no sign bit, so signed comparisons order it.
  const __m256i large = _mm256_cmpgt_epi64(magnitudeBits, k.belowLargestBound);

  // Rounding X to the nearest integer differs from rounding half up only
  // at a half, where the lane is redone.
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_andnot_si256(large, magnitudeBits));
  const __m256d scaled = _mm256_mul_pd(magnitude, k.tenThousand);
  const __m256d offsetInteger = _mm256_add_pd(scaled, k.integerOffset);
  const __m256i shown = _mm256_sub_epi64(_mm256_castpd_si256(offsetInteger), k.integerOffsetBits);
  const __m256d rest = _mm256_sub_pd(scaled, _mm256_sub_pd(offsetInteger, k.integerOffset));
  const __m256d distanceFromHalf = _mm256_andnot_pd(_mm256_castsi256_pd(k.signBit), rest);
  const __m256i nearHalf = _mm256_castpd_si256(_mm256_cmp_pd(distanceFromHalf, k.nearHalfBound, _CMP_GT_OQ));

  const __m256i noneShown = _mm256_cmpeq_epi64(shown, _mm256_setzero_si256());
  const __m256i negative = _mm256_andnot_si256(noneShown, _mm256_cmpgt_epi64(_mm256_setzero_si256(), bits));
  const __m256i twoWholeDigits = _mm256_cmpgt_epi64(shown, k.widestNegative);
  const __m256i tooWide =
      _mm256_or_si256(_mm256_cmpgt_epi64(shown, k.widestPositive), _mm256_and_si256(negative, twoWholeDigits));
  const __m256i redo = _mm256_or_si256(_mm256_or_si256(large, nearHalf), tooWide);

  // The digits of N: whole = N / 10^4 (below 100), and the fraction digits
  // as two pairs, all three found side by side from N / 100; they go to
  // 16-bit sublanes [high pair, low pair, whole, 0], where one multiply
  // splits them all into tens and ones.
  const __m256i whole = divide(shown, k.byTenThousand, 45);
  const __m256i hundreds = divide(shown, k.byHundred, 37);
  const __m256i high = _mm256_sub_epi64(hundreds, _mm256_mul_epu32(whole, k.hundred));
  const __m256i low = _mm256_sub_epi64(shown, _mm256_mul_epu32(hundreds, k.hundred));
  const __m256i pairs =
      _mm256_or_si256(_mm256_or_si256(high, _mm256_slli_epi64(low, 16)), _mm256_slli_epi64(whole, 32));
  const __m256i tens = _mm256_mulhi_epu16(pairs, k.byTen);
  const __m256i ones = _mm256_sub_epi16(pairs, _mm256_mullo_epi16(tens, k.ten));
  const __m256i digits = _mm256_or_si256(tens, _mm256_slli_epi16(ones, 8));

  // The head by index: a whole part below 10 leaves its first digit 0,
  // which becomes a blank; a zero whole part also blanks the second. A
  // minus sign takes the place of the blank just before the first shown
  // character (negative values with two whole digits are too wide).
  const __m256i noWholeDigit = _mm256_cmpgt_epi64(k.tenThousandInteger, shown);
  __m256i head = _mm256_add_epi64(k.pointIndex, _mm256_andnot_si256(twoWholeDigits, k.blankFirst));
  head = _mm256_add_epi64(head, _mm256_and_si256(noWholeDigit, k.blankSecond));
  head = _mm256_add_epi64(head, _mm256_and_si256(_mm256_andnot_si256(noWholeDigit, negative), k.minusStepFirst));
  head = _mm256_add_epi64(head, _mm256_and_si256(_mm256_and_si256(noWholeDigit, negative), k.minusStepSecond));
  const __m256i indices = _mm256_add_epi8(_mm256_shuffle_epi8(digits, k.fieldOrder), head);
  const __m256i packed = _mm256_shuffle_epi8(_mm256_shuffle_epi8(k.characters, indices), k.packPairs);

  // The halves 14 characters apart; the two bytes the first store writes
  // past its fields are overwritten by the second, which writes only its
  // fourteen, in two overlapping pieces.
  const __m128i secondHalf = _mm256_extracti128_si256(packed, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 14), secondHalf);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 20), _mm_srli_si128(secondHalf, 6));
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(redo)));
}

// Edits blocks of four values, two at a time so that the long chain of each
// block overlaps the other's, and leaves, per block, the lanes to redo.
FIELD_TARGET void editBlocks(const double* values, std::size_t blocks, char* fields, std::uint8_t* redo) {
  const FieldConstants k = fieldConstants();
  std::size_t block = 0;
  for (; block + 2 <= blocks; block += 2) {
    redo[block] = static_cast<std::uint8_t>(
        editBlock(k, values + LANES * block, fields + PROBABILITY_FIELD_WIDTH * LANES * block));
    redo[block + 1] = static_cast<std::uint8_t>(
        editBlock(k, values + LANES * (block + 1), fields + PROBABILITY_FIELD_WIDTH * LANES * (block + 1)));
  }
  if (block < blocks) {
    redo[block] = static_cast<std::uint8_t>(
        editBlock(k, values + LANES * block, fields + PROBABILITY_FIELD_WIDTH * LANES * block));
  }
}

}  // namespace

FIELD_TARGET void formatProbabilityFieldsAvx2(const double* values, std::size_t count, char* fields) {
  std::size_t first = 0;
  while (count - first >= LANES) {
    const std::size_t blocks = std::min((count - first) / LANES, BLOCKS_PER_PASS);
    std::uint8_t redo[BLOCKS_PER_PASS];
    editBlocks(values + first, blocks, fields + PROBABILITY_FIELD_WIDTH * first, redo);
    for (std::size_t block = 0; block < blocks; ++block) {
      for (unsigned lanes = redo[block]; lanes != 0; lanes &= lanes - 1) {
        const std::size_t index = first + LANES * block + static_cast<std::size_t>(__builtin_ctz(lanes));
        formatFixedField(values[index], PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS,
                         fields + PROBABILITY_FIELD_WIDTH * index);
      }
    }
    first += LANES * blocks;
  }
  formatProbabilityFieldsOneByOne(values + first, count - first, fields + PROBABILITY_FIELD_WIDTH * first);
}

}  // namespace textio
