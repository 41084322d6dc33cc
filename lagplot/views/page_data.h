// The values of a table as the page carries them: compact bytes in base64
// text, which the page's script unpacks into whole ten-thousandths again,
// so that every value it shows is the table's field exactly.
//
// The bytes hold one curve after another, pair by pair in the order of the
// table (from-state, then to-state), each the values of its pair at lags
// 0, 1, ... lagCount - 1. All numbers are varints: seven bits a byte, the
// lowest first, the top bit set on every byte but the last. A curve is
//   stride  0 to MAX_PACKING_STRIDE
//   base    zigzag (0, -1, 1, -2, ... as 0, 1, 2, 3, ...)
//   one token per lag: 0 for a gap (a field of asterisks), else 1 + the value
//     stride 0:   the value less base (base is the curve's lowest value)
//     stride s:   zigzag of the value less the last one before it among the
//                 lags s, 2s, ... back, or less base when there is none.
// Each curve takes the stride that packs it smallest (ties to the lower):
// a settled curve packs to a byte a lag at stride 1, a curve that cycles
// with period 2 at stride 2, any curve of probabilities to at most two
// bytes a lag at stride 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lagplot/reading/lag_table.h"

namespace lagplot {

constexpr int MAX_PACKING_STRIDE = 4;

// The curves of every pair at lags 0 to lagCount - 1 of the table, which
// holds at least that many, appended to out.
void packCurves(const LagTable& table, int lagCount, std::string& out);

// The bytes as base64 (the standard alphabet, with = padding).
void appendBase64(std::string& out, std::string_view bytes);

}  // namespace lagplot
