// F7.4 fields eight at a time in 512-bit vectors (AVX-512F, nothing more).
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
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>
#include <cstring>

#include "textio/field_editing.h"
#include "textio/probability_fields.h"

namespace textio {

namespace {

#define FIELD_TARGET __attribute__((target("avx512f")))

constexpr std::size_t LANES = 8;
constexpr std::int64_t SIGN_BIT = INT64_MIN;
constexpr std::int64_t SMALLEST_SHOWN = 0x3F00000000000000;  // 2^-15, below half of 10^-4
constexpr std::int64_t BOUND = 0x4059000000000000;           // 100.0
constexpr std::int64_t FRACTION_BITS = 0x000FFFFFFFFFFFFF;
constexpr std::int64_t IMPLICIT_BIT = std::int64_t{1} << 52;

FIELD_TARGET inline __m512i broadcast(std::int64_t value) { return _mm512_set1_epi64(value); }

// floor(x / divisor) for the x below the bound of each multiplier, by a
// 32 x 32-bit product and a shift.
FIELD_TARGET inline __m512i divide(__m512i x, std::int64_t multiplier, unsigned shift) {
  return _mm512_srli_epi64(_mm512_mul_epu32(x, broadcast(multiplier)), shift);
}

FIELD_TARGET inline __m512i times(__m512i x, std::int64_t factor) { return _mm512_mul_epu32(x, broadcast(factor)); }

}  // namespace

FIELD_TARGET void formatProbabilityFieldsAvx512(const double* values, std::size_t count, char* fields) {
  std::size_t first = 0;
  for (; first + LANES <= count; first += LANES) {
    const __m512i bits = _mm512_loadu_si512(values + first);
    const __m512i magnitude = _mm512_andnot_si512(broadcast(SIGN_BIT), bits);
    const __mmask8 small = _mm512_cmplt_epu64_mask(magnitude, broadcast(SMALLEST_SHOWN));
    const __mmask8 large = _mm512_cmpge_epu64_mask(magnitude, broadcast(BOUND));

    // X = significand * 625 * 2^-shift, shift from 42 to 63 where it counts.
    const __m512i significand =
        _mm512_or_si512(_mm512_and_si512(magnitude, broadcast(FRACTION_BITS)), broadcast(IMPLICIT_BIT));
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

    // The digits of N: whole = N / 10^4 (below 100), then the four fraction digits.
    const __m512i whole = divide(shown, 3518437209, 45);
    const __m512i fractionDigits = _mm512_sub_epi64(shown, times(whole, 10000));
    const __m512i high = divide(fractionDigits, 5243, 19);
    const __m512i low = _mm512_sub_epi64(fractionDigits, times(high, 100));
    const __m512i d1 = divide(high, 205, 11);
    const __m512i d2 = _mm512_sub_epi64(high, times(d1, 10));
    const __m512i d3 = divide(low, 205, 11);
    const __m512i d4 = _mm512_sub_epi64(low, times(d3, 10));
    const __m512i w1 = divide(whole, 205, 11);
    const __m512i w2 = _mm512_sub_epi64(whole, times(w1, 10));

    // The head: "  ", " 7", "42" for positive values, " -", "-7" for negative ones.
    const __mmask8 someWhole = _mm512_cmpge_epu64_mask(whole, broadcast(1));
    const __mmask8 twoWhole = _mm512_cmpge_epu64_mask(whole, broadcast(10));
    const __m512i blank = broadcast(' ');
    const __m512i minus = broadcast('-');
    const __m512i lastWholeDigit = _mm512_add_epi64(w2, broadcast('0'));
    const __m512i head0Positive = _mm512_mask_blend_epi64(twoWhole, blank, _mm512_add_epi64(w1, broadcast('0')));
    const __m512i head1Positive = _mm512_mask_blend_epi64(someWhole, blank, lastWholeDigit);
    const __m512i head0 =
        _mm512_mask_blend_epi64(negative, head0Positive, _mm512_mask_blend_epi64(someWhole, blank, minus));
    const __m512i head1 =
        _mm512_mask_blend_epi64(negative, head1Positive, _mm512_mask_blend_epi64(someWhole, minus, lastWholeDigit));

    __m512i text = _mm512_or_si512(head0, _mm512_slli_epi64(head1, 8));
    text = _mm512_or_si512(text, _mm512_slli_epi64(d1, 24));
    text = _mm512_or_si512(text, _mm512_slli_epi64(d2, 32));
    text = _mm512_or_si512(text, _mm512_slli_epi64(d3, 40));
    text = _mm512_or_si512(text, _mm512_slli_epi64(d4, 48));
    text = _mm512_add_epi64(text, broadcast(0x00303030302E0000));  // '.' and the digit characters

    std::uint64_t words[LANES];
    _mm512_storeu_si512(words, text);
    char* out = fields + PROBABILITY_FIELD_WIDTH * first;
    for (std::size_t lane = 0; lane < LANES; ++lane) {
      std::memcpy(out + PROBABILITY_FIELD_WIDTH * lane, &words[lane], PROBABILITY_FIELD_WIDTH);
    }
    for (unsigned lanes = again; lanes != 0; lanes &= lanes - 1) {
      const auto lane = static_cast<std::size_t>(__builtin_ctz(lanes));
      formatFixedField(values[first + lane], PROBABILITY_FIELD_WIDTH, 4, out + PROBABILITY_FIELD_WIDTH * lane);
    }
  }
  formatProbabilityFieldsOneByOne(values + first, count - first, fields + PROBABILITY_FIELD_WIDTH * first);
}

}  // namespace textio
