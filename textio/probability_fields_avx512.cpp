// F7.4 fields eight at a time in 512-bit vectors (AVX-512F and BW).
//
// Each lane follows the one-value F7.4 path of formatFixedField: below 100,
// X = |value| * 10^4 = significand * 625 * 2^-shift is exact in one 64-bit
// word; N = floor(X + 1/2) is the shown number unless the fraction of X lies
// within (N + 1) * 2^-54 of one half, where the 17-digit decimal form could
// round the other way. The seven characters are two head characters
// (blanks, sign, whole digits), the point and four digits, put together in
// the low bytes of the lane. Lanes of 100 and more, of NaNs and infinities,
// of fractions near one half and of values too wide for the field are
// edited again afterwards by formatFixedField.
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

#include <cstdint>

#include "textio/double_bits.h"
#include "textio/field_editing.h"
#include "textio/probability_fields.h"

namespace textio {

namespace {

#define FIELD_TARGET __attribute__((target("avx512f,avx512bw")))

constexpr std::size_t LANES = 8;

FIELD_TARGET inline __m512i broadcast(std::uint64_t value) { return _mm512_set1_epi64(static_cast<long long>(value)); }

// floor(x / divisor) for the x below the bound of each multiplier, by a
// 32 x 32-bit product and a shift.
FIELD_TARGET inline __m512i divide(__m512i x, std::uint64_t multiplier, unsigned shift) {
  return _mm512_srli_epi64(_mm512_mul_epu32(x, broadcast(multiplier)), shift);
}

FIELD_TARGET inline __m512i times(__m512i x, std::uint64_t factor) { return _mm512_mul_epu32(x, broadcast(factor)); }

}  // namespace

FIELD_TARGET void formatProbabilityFieldsAvx512(const double* values, std::size_t count, char* fields) {
  std::size_t first = 0;
  for (; first + LANES <= count; first += LANES) {
    const __m512i bits = _mm512_loadu_si512(values + first);
    const __m512i magnitude = _mm512_andnot_si512(broadcast(SIGN_BIT), bits);
    const __mmask8 small = _mm512_cmplt_epu64_mask(magnitude, broadcast(SMALLEST_SHOWN_PROBABILITY));
    const __mmask8 large = _mm512_cmpge_epu64_mask(magnitude, broadcast(LARGEST_PROBABILITY_BOUND));

    // X = significand * 625 * 2^-shift, shift from 42 to 63 where it counts.
    const __m512i significand =
        _mm512_or_si512(_mm512_and_si512(magnitude, broadcast(FRACTION_MASK)), broadcast(HIDDEN_BIT));
    const __m512i shift = _mm512_sub_epi64(broadcast(1071), _mm512_srli_epi64(magnitude, 52));
    const __m512i product = _mm512_add_epi64(
        _mm512_add_epi64(_mm512_slli_epi64(significand, 9), _mm512_slli_epi64(significand, 6)),
        _mm512_add_epi64(_mm512_add_epi64(_mm512_slli_epi64(significand, 5), _mm512_slli_epi64(significand, 4)),
                         significand));
    const __m512i scaled = _mm512_srlv_epi64(product, shift);
    const __m512i fraction = _mm512_sllv_epi64(product, _mm512_sub_epi64(broadcast(64), shift));
    const __m512i window = _mm512_add_epi64(_mm512_slli_epi64(scaled, 10), broadcast(1025));
    const __m512i distanceFromHalf = _mm512_abs_epi64(_mm512_xor_si512(fraction, broadcast(SIGN_BIT)));
    const __mmask8 nearHalf = _mm512_cmple_epu64_mask(distanceFromHalf, window);

    const __m512i shown = _mm512_maskz_mov_epi64(static_cast<__mmask8>(~small),
                                                 _mm512_add_epi64(scaled, _mm512_srli_epi64(fraction, 63)));
    const __mmask8 negative = _mm512_test_epi64_mask(bits, broadcast(SIGN_BIT)) & _mm512_test_epi64_mask(shown, shown);
    const __mmask8 tooWide = _mm512_cmpge_epu64_mask(shown, broadcast(1000000)) |
                             (negative & _mm512_cmpge_epu64_mask(shown, broadcast(100000)));
    const auto again = static_cast<unsigned>((large | nearHalf | tooWide) & ~small);

    // The digits of N: whole = N / 10^4 (below 100), then the fraction digits
    // as two pairs; the three numbers below 100 go to 16-bit sublanes
    // [high pair, low pair, whole, 0], where one multiply splits them all
    // into tens and ones.
    const __m512i whole = divide(shown, 3518437209, 45);
    const __m512i fractionDigits = _mm512_sub_epi64(shown, times(whole, 10000));
    const __m512i high = divide(fractionDigits, 5243, 19);
    const __m512i low = _mm512_sub_epi64(fractionDigits, times(high, 100));
    const __m512i pairs =
        _mm512_or_si512(_mm512_or_si512(high, _mm512_slli_epi64(low, 16)), _mm512_slli_epi64(whole, 32));
    const __m512i tens = _mm512_mulhi_epu16(pairs, _mm512_set1_epi16(6554));
    const __m512i ones = _mm512_sub_epi16(pairs, _mm512_mullo_epi16(tens, _mm512_set1_epi16(10)));
    // Bytes of a lane: d1 d2 d3 d4 w1 w2 0 0, moved to w1 w2 . d1 d2 d3 d4 0
    // and made characters.
    const __m512i digits = _mm512_or_si512(tens, _mm512_slli_epi16(ones, 8));
    const __m512i order =
        _mm512_set4_epi32(static_cast<int>(0x800B0A09), 0x08800D0C, static_cast<int>(0x80030201), 0x00800504);
    __m512i text = _mm512_add_epi8(_mm512_shuffle_epi8(digits, order), broadcast(0x0030303030003030));
    text = _mm512_or_si512(text, broadcast(0x00000000002E0000));

    // The head: "  ", " 7", "42" for positive values, " -", "-7" for negative ones.
    const __mmask8 someWhole = _mm512_cmpge_epu64_mask(whole, broadcast(1));
    const __mmask8 twoWhole = _mm512_cmpge_epu64_mask(whole, broadcast(10));
    const auto blankFirst = static_cast<__mmask8>((~twoWhole & ~negative) | (negative & ~someWhole));
    const auto minusFirst = static_cast<__mmask8>(negative & someWhole);
    const auto blankSecond = static_cast<__mmask8>(~someWhole & ~negative);
    const auto minusSecond = static_cast<__mmask8>(negative & ~someWhole);
    text = _mm512_mask_blend_epi64(blankFirst, text,
                                   _mm512_or_si512(_mm512_andnot_si512(broadcast(0xFF), text), broadcast(' ')));
    text = _mm512_mask_blend_epi64(minusFirst, text,
                                   _mm512_or_si512(_mm512_andnot_si512(broadcast(0xFF), text), broadcast('-')));
    text = _mm512_mask_blend_epi64(blankSecond, text,
                                   _mm512_or_si512(_mm512_andnot_si512(broadcast(0xFF00), text), broadcast(' ' << 8)));
    text = _mm512_mask_blend_epi64(minusSecond, text,
                                   _mm512_or_si512(_mm512_andnot_si512(broadcast(0xFF00), text), broadcast('-' << 8)));

    // Two fields of seven characters side by side in each 128-bit quarter,
    // then the quarters 14 characters apart; the two bytes each store writes
    // past its fields are overwritten by the next one, and the last quarter
    // writes only its fourteen, in two overlapping halves.
    const __m512i packed =
        _mm512_shuffle_epi8(text, _mm512_set4_epi32(static_cast<int>(0x80800E0D), 0x0C0B0A09, 0x08060504, 0x03020100));
    char* out = fields + PROBABILITY_FIELD_WIDTH * first;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_castsi512_si128(packed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 14), _mm512_extracti32x4_epi32(packed, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 28), _mm512_extracti32x4_epi32(packed, 2));
    const __m128i lastQuarter = _mm512_extracti32x4_epi32(packed, 3);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 42), lastQuarter);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 48), _mm_srli_si128(lastQuarter, 6));
    for (unsigned lanes = again; lanes != 0; lanes &= lanes - 1) {
      const auto lane = static_cast<std::size_t>(__builtin_ctz(lanes));
      formatFixedField(values[first + lane], PROBABILITY_FIELD_WIDTH, 4, out + PROBABILITY_FIELD_WIDTH * lane);
    }
  }
  formatProbabilityFieldsOneByOne(values + first, count - first, fields + PROBABILITY_FIELD_WIDTH * first);
}

}  // namespace textio
