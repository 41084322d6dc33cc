// For tests: how many helper threads the work shared out has started in
// this process so far, so that a test can see that a small job starts none.
#pragma once

#include <cstdint>

namespace lagfit {

std::uint64_t threadsStarted();

}  // namespace lagfit
