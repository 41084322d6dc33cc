// F7.4 fields eight at a time in 512-bit vectors (AVX-512F and BW).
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
// the field are edited again afterwards by formatFixedField. The arithmetic
// suppresses every floating-point exception, so those lanes raise no status
// either; and the vector loop calls nothing, so its constants stay in
// registers.
// g++ 12 takes the deliberately undefined start values inside its own vector
// headers for uninitialised ones when the sanitizers are on.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cstdint>

#include "textio/double_bits.h"
#include "textio/field_editing.h"
#include "textio/probability_fields.h"

namespace textio {

namespace {

#define FIELD_TARGET __attribute__((target("avx512f,avx512bw")))

constexpr std::size_t LANES = 8;
// Blocks of eight edited before the lanes they could not decide are redone.
constexpr std::size_t BLOCKS_PER_PASS = 32;
// Rounding to nearest with every exception suppressed: lanes of NaNs,
// infinities and huge values compute nonsense, raise nothing, and are redone.
constexpr int EXACT_ENOUGH = _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC;

FIELD_TARGET inline __m512i broadcast(std::uint64_t value) { return _mm512_set1_epi64(static_cast<long long>(value)); }

FIELD_TARGET inline __m512d broadcastDouble(double value) { return _mm512_set1_pd(value); }

// floor(x / divisor) for the low 32 bits of x, by a 32 x 32-bit product and
// a shift.
FIELD_TARGET inline __m512i divide(__m512i x, __m512i multiplier, unsigned shift) {
  return _mm512_srli_epi64(_mm512_mul_epu32(x, multiplier), shift);
}

// The constants of the vector loop, made once per call.
struct FieldConstants {
  __m512i signBit;
  __m512i largestBound;
  __m512d tenThousand;
  __m512d integerOffset;
  __m512i integerOffsetBits;
  __m512d nearHalfBound;
  __m512i tooWidePositive;
  __m512i tooWideNegative;
  __m512i byTenThousand;
  __m512i tenThousandInteger;
  __m512i byHundred;
  __m512i hundred;
  __m512i byTen;
  __m512i ten;
  __m512i fieldOrder;
  __m512i characters;
  __m512i pointIndex;
  __m512i blankFirst;
  __m512i blankSecond;
  __m512i minusStepFirst;
  __m512i minusStepSecond;
  __m512i packPairs;
};

FIELD_TARGET FieldConstants fieldConstants() {
  FieldConstants k;
  k.signBit = broadcast(SIGN_BIT);
  k.largestBound = broadcast(LARGEST_PROBABILITY_BOUND);
  k.tenThousand = broadcastDouble(1e4);
  // 2^52 + x holds x rounded to an integer in its low bits, for 0 <= x < 2^51.
  k.integerOffset = broadcastDouble(0x1p52);
  k.integerOffsetBits = broadcast(0x4330000000000000U);
  k.nearHalfBound = broadcastDouble(0.5 - 0x1p-30);
  k.tooWidePositive = broadcast(1000000);
  k.tooWideNegative = broadcast(100000);
  k.byTenThousand = broadcast(3518437209);
  k.tenThousandInteger = broadcast(10000);
  k.byHundred = broadcast(1374389535);
  k.hundred = broadcast(100);
  k.byTen = _mm512_set1_epi16(6554);
  k.ten = _mm512_set1_epi16(10);
  // Bytes of a lane after the digits are taken apart: d1 d2 d3 d4 w1 w2 0 0;
  // ordered as the field: w1 w2 . d1 d2 d3 d4, then one byte that the next
  // field writes over.
  k.fieldOrder = _mm512_set4_epi32(static_cast<int>(0x800B0A09), 0x08800D0C, static_cast<int>(0x80030201), 0x00800504);
  // Characters by index: the digits, then blank (10), minus (11), point (12).
  k.characters = _mm512_set4_epi32(0x2E, 0x2D203938, 0x37363534, 0x33323130);
  k.pointIndex = broadcast(std::uint64_t{12} << 16);
  k.blankFirst = broadcast(10);
  k.blankSecond = broadcast(std::uint64_t{10} << 8);
  k.minusStepFirst = broadcast(1);
  k.minusStepSecond = broadcast(std::uint64_t{1} << 8);
  // Two fields of seven characters side by side in each 128-bit quarter.
  k.packPairs = _mm512_set4_epi32(static_cast<int>(0x80800E0D), 0x0C0B0A09, 0x08060504, 0x03020100);
  return k;
}

// Edits one block of eight values into its fields; returns the lanes whose
// fields formatFixedField must write.
FIELD_TARGET inline __attribute__((always_inline)) __mmask8 editBlock(const FieldConstants& k, const double* values,
                                                                      char* out) {
  const __m512i bits = _mm512_loadu_si512(values);
  const __m512i magnitudeBits = _mm512_andnot_si512(k.signBit, bits);
  const __mmask8 large = _mm512_cmpge_epu64_mask(magnitudeBits, k.largestBound);

  // Rounding X to the nearest integer differs from rounding half up only
  // at a half, where the lane is redone.
  const __m512d scaled = _mm512_mul_round_pd(_mm512_castsi512_pd(magnitudeBits), k.tenThousand, EXACT_ENOUGH);
  const __m512d offsetInteger = _mm512_add_round_pd(scaled, k.integerOffset, EXACT_ENOUGH);
  const __m512i shown = _mm512_sub_epi64(_mm512_castpd_si512(offsetInteger), k.integerOffsetBits);
  const __m512d rest =
      _mm512_sub_round_pd(scaled, _mm512_sub_round_pd(offsetInteger, k.integerOffset, EXACT_ENOUGH), EXACT_ENOUGH);
  const __mmask8 nearHalf =
      _mm512_cmp_round_pd_mask(_mm512_abs_pd(rest), k.nearHalfBound, _CMP_GT_OQ, _MM_FROUND_NO_EXC);

  const __mmask8 someShown = _mm512_test_epi64_mask(shown, shown);
  const __mmask8 negative = _mm512_mask_test_epi64_mask(someShown, bits, k.signBit);
  const __mmask8 tooWide = _mm512_cmpge_epu64_mask(shown, k.tooWidePositive) |
                           _mm512_mask_cmpge_epu64_mask(negative, shown, k.tooWideNegative);

  // The digits of N: whole = N / 10^4 (below 100), and the fraction digits
  // as two pairs, all three found side by side from N / 100; they go to
  // 16-bit sublanes [high pair, low pair, whole, 0], where one multiply
  // splits them all into tens and ones.
  const __m512i whole = divide(shown, k.byTenThousand, 45);
  const __m512i hundreds = divide(shown, k.byHundred, 37);
  const __m512i high = _mm512_sub_epi64(hundreds, _mm512_mul_epu32(whole, k.hundred));
  const __m512i low = _mm512_sub_epi64(shown, _mm512_mul_epu32(hundreds, k.hundred));
  const __m512i pairs =
      _mm512_or_si512(_mm512_or_si512(high, _mm512_slli_epi64(low, 16)), _mm512_slli_epi64(whole, 32));
  const __m512i tens = _mm512_mulhi_epu16(pairs, k.byTen);
  const __m512i ones = _mm512_sub_epi16(pairs, _mm512_mullo_epi16(tens, k.ten));
  const __m512i digits = _mm512_or_si512(tens, _mm512_slli_epi16(ones, 8));

  // The head by index: a whole part below 10 leaves its first digit 0,
  // which becomes a blank; a zero whole part also blanks the second. A
  // minus sign takes the place of the blank just before the first shown
  // character (negative values with two whole digits are too wide).
  const __mmask8 oneWholeDigit = _mm512_cmplt_epu64_mask(shown, k.tooWideNegative);
  const __mmask8 noWholeDigit = _mm512_cmplt_epu64_mask(shown, k.tenThousandInteger);
  __m512i head = _mm512_mask_add_epi64(k.pointIndex, oneWholeDigit, k.pointIndex, k.blankFirst);
  head = _mm512_mask_add_epi64(head, noWholeDigit, head, k.blankSecond);
  head = _mm512_mask_add_epi64(head, static_cast<__mmask8>(negative & ~noWholeDigit), head, k.minusStepFirst);
  head = _mm512_mask_add_epi64(head, static_cast<__mmask8>(negative & noWholeDigit), head, k.minusStepSecond);
  const __m512i indices = _mm512_add_epi8(_mm512_shuffle_epi8(digits, k.fieldOrder), head);
  const __m512i packed = _mm512_shuffle_epi8(_mm512_shuffle_epi8(k.characters, indices), k.packPairs);

  // The quarters 14 characters apart; the two bytes each store writes past
  // its fields are overwritten by the next one, and the last quarter writes
  // only its fourteen, in two overlapping halves.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(packed));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 14), _mm512_extracti32x4_epi32(packed, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 28), _mm512_extracti32x4_epi32(packed, 2));
  const __m128i lastQuarter = _mm512_extracti32x4_epi32(packed, 3);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 42), lastQuarter);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 48), _mm_srli_si128(lastQuarter, 6));
  return static_cast<__mmask8>(large | nearHalf | tooWide);
}

// Edits blocks of eight values, two at a time so that the long chain of each
// block overlaps the other's, and leaves, per block, the lanes to redo.
FIELD_TARGET void editBlocks(const double* values, std::size_t blocks, char* fields, __mmask8* redo) {
  const FieldConstants k = fieldConstants();
  std::size_t block = 0;
  for (; block + 2 <= blocks; block += 2) {
    redo[block] = editBlock(k, values + LANES * block, fields + PROBABILITY_FIELD_WIDTH * LANES * block);
    redo[block + 1] =
        editBlock(k, values + LANES * (block + 1), fields + PROBABILITY_FIELD_WIDTH * LANES * (block + 1));
  }
  if (block < blocks)
    redo[block] = editBlock(k, values + LANES * block, fields + PROBABILITY_FIELD_WIDTH * LANES * block);
}

}  // namespace

FIELD_TARGET void formatProbabilityFieldsAvx512(const double* values, std::size_t count, char* fields) {
  std::size_t first = 0;
  while (count - first >= LANES) {
    const std::size_t blocks = std::min((count - first) / LANES, BLOCKS_PER_PASS);
    __mmask8 redo[BLOCKS_PER_PASS];
    editBlocks(values + first, blocks, fields + PROBABILITY_FIELD_WIDTH * first, redo);
    for (std::size_t block = 0; block < blocks; ++block) {
      for (unsigned lanes = redo[block]; lanes != 0; lanes &= lanes - 1) {
        const std::size_t index = first + LANES * block + static_cast<std::size_t>(__builtin_ctz(lanes));
        formatFixedField(values[index], PROBABILITY_FIELD_WIDTH, 4, fields + PROBABILITY_FIELD_WIDTH * index);
      }
    }
    first += LANES * blocks;
  }
  formatProbabilityFieldsOneByOne(values + first, count - first, fields + PROBABILITY_FIELD_WIDTH * first);
}

}  // namespace textio
