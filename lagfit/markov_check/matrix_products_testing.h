// For tests: how many matrix products the powers of the Markov check have
// formed in this process so far, so that a test can see that the check
// forms P^k once per lag (K - 1 products for lags 2 to K, for the fit and
// for each simulated data set), and so costs work linear in K.
#pragma once

#include <cstdint>

namespace lagfit {

std::uint64_t matrixProductsFormed();

}  // namespace lagfit
