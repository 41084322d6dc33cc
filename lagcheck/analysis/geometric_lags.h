// Lags at which a geometric sequence crosses a mark: the drift of powers
// that grow or decay like r^L, the bound c·r^L of a chain's distance from
// its limit. The lag is first estimated from logarithms (lagfit's portable
// ones, so that every platform finds the same lag), then fixed by the
// powers themselves, formed by repeated squaring, so that the lag named is
// the first at which the condition holds.
#pragma once

#include <cstdint>
#include <functional>

namespace lagcheck {

// base^exponent by repeated squaring, exponent ≥ 0.
double powerOf(double base, std::int64_t exponent);

// The first lag from 1 on at which holds, which is false and then true
// from one lag on, is true, searched from near the estimate.
std::int64_t firstLagWhere(double estimate, const std::function<bool(std::int64_t)>& holds);

// The natural logarithm, the same on every platform.
double naturalLog(double x);

}  // namespace lagcheck
