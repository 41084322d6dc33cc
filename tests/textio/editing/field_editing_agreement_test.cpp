// The fast decimal conversion and the fast fixed fields against the exact
// big-integer reference, over many doubles: random probabilities, random bit
// patterns, every binade from 2^-20 to 2^7, the doubles around each decimal
// half (k + 0.5) * 10^-d, subnormals and powers of ten. Every value is
// checked as F7.4 and in a range of other widths and fraction digits.
//
// By default the counts are cut down to keep the suite quick; with
// LAGTABLE_EXHAUSTIVE=1 in the environment the full counts run on every
// core (about two hundred million values).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "textio/editing/decimal_string_exact.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/field_editing_testing.h"

namespace {

struct Format {
  std::int32_t width;
  std::int32_t digits;
};

constexpr Format FORMATS[] = {{7, 4},   {1, 0},   {5, 0},   {8, 0},   {3, 1},   {8, 2},    {4, 3},
                              {10, 3},  {6, 5},   {8, 7},   {12, 6},  {20, 10}, {25, 15},  {30, 16},
                              {30, 17}, {40, 22}, {45, 27}, {45, 28}, {80, 60}, {400, 350}};
constexpr std::int32_t WIDEST = 400;
constexpr int MOST_FAILURES_SHOWN = 20;

bool exhaustive() {
  static const bool everything = [] {
    const char* setting = std::getenv("LAGTABLE_EXHAUSTIVE");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
  }();
  return everything;
}

// The full count, or a small share of it for the ordinary run.
std::uint64_t scaled(std::uint64_t full) { return exhaustive() ? full : std::max<std::uint64_t>(full / 1500, 16); }

std::atomic<int> failures{0};

// Compares one value's decimal form and fields, fast against exact.
class Checker {
 public:
  std::uint64_t checked = 0;

  void check(double value) {
    ++checked;
    if (failures.load(std::memory_order_relaxed) >= MOST_FAILURES_SHOWN) return;
    const textio::DecimalString exact = textio::exactDecimalString(value);
    const textio::DecimalString fast = textio::toDecimalString(value);
    if (fast.text() != exact.text() || fast.exponent != exact.exponent || fast.negative != exact.negative ||
        fast.finite != exact.finite) {
      ++failures;
      ADD_FAILURE() << "decimal form of " << std::hexfloat << value << ": fast " << fast.text() << " e" << fast.exponent
                    << ", exact " << exact.text() << " e" << exact.exponent;
    }
    for (const Format& format : FORMATS) {
      textio::formatFixedField(value, format.width, format.digits, fastField_);
      textio::writeFixedField(exact, format.width, format.digits, exactField_);
      const std::size_t width = static_cast<std::size_t>(format.width);
      if (std::memcmp(fastField_, exactField_, width) != 0) {
        ++failures;
        ADD_FAILURE() << "F" << format.width << "." << format.digits << " of " << std::hexfloat << value << ": fast \""
                      << std::string(fastField_, width) << "\", exact \"" << std::string(exactField_, width) << "\"";
      }
    }
  }

  void checkWithNeighbours(double value, int ulps) {
    check(value);
    double below = value;
    double above = value;
    for (int i = 0; i < ulps; ++i) {
      below = std::nextafter(below, -HUGE_VAL);
      above = std::nextafter(above, HUGE_VAL);
      check(below);
      check(above);
    }
  }

 private:
  char fastField_[WIDEST] = {};
  char exactField_[WIDEST] = {};
};

// Runs visit(index, random, checker) for every index below count, spread
// over the cores in the exhaustive run; each thread has its own generator.
template <typename Visit>
void checkAll(std::uint64_t count, Visit visit) {
  const unsigned threads = exhaustive() ? std::max(1U, std::thread::hardware_concurrency()) : 1U;
  std::vector<Checker> checkers(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      std::mt19937_64 random(20261218U + t);
      for (std::uint64_t i = t; i < count; i += threads) visit(i, random, checkers[t]);
    });
  }
  std::uint64_t checked = 0;
  for (unsigned t = 0; t < threads; ++t) {
    workers[t].join();
    checked += checkers[t].checked;
  }
  std::printf("[   INFO   ] %llu values checked\n", static_cast<unsigned long long>(checked));
}

double uniformProbability(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1p-53; }

TEST(Agreement, RandomProbabilities) {
  checkAll(scaled(20000000), [](std::uint64_t, std::mt19937_64& random, Checker& checker) {
    const double p = uniformProbability(random);
    checker.check(p);
    checker.check(p * uniformProbability(random));  // the kind of value a matrix power holds
  });
}

TEST(Agreement, RandomBitPatterns) {
  checkAll(scaled(30000000), [](std::uint64_t, std::mt19937_64& random, Checker& checker) {
    checker.check(std::bit_cast<double>(random()));
  });
}

TEST(Agreement, EveryBinadeFromTwoToTheMinus20ToTwoToThe7) {
  const std::uint64_t perBinade = scaled(1000000);
  checkAll(28 * perBinade, [perBinade](std::uint64_t i, std::mt19937_64& random, Checker& checker) {
    const int exponent = static_cast<int>(i / perBinade) - 20;
    if (i % perBinade == 0) checker.checkWithNeighbours(std::ldexp(1.0, exponent), 3);
    const double value = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52, exponent);
    checker.check(value);
    checker.check(-value);
  });
}

// The doubles nearest to the decimal halves, where the 17-digit string and
// the rounding at d digits decide together. (2k+1) / (2 * 10^d) is one
// correctly rounded division.
constexpr std::uint64_t HALVES_BELOW_100 = 1000000;

TEST(Agreement, DoublesAroundDecimalHalvesForFourDigits) {
  const std::uint64_t count = scaled(HALVES_BELOW_100);
  checkAll(count, [count](std::uint64_t i, std::mt19937_64& random, Checker& checker) {
    const std::uint64_t k = count == HALVES_BELOW_100 ? i : random() % HALVES_BELOW_100;
    const double half = static_cast<double>(2 * k + 1) / 20000.0;
    checker.checkWithNeighbours(half, 3);
    checker.check(-half);
  });
}

TEST(Agreement, DoublesAroundDecimalHalvesForOtherDigits) {
  for (const Format& format : FORMATS) {
    if (format.digits > 22) continue;
    const double scale = std::pow(10.0, format.digits);  // exact up to 10^22
    checkAll(scaled(1000000), [scale](std::uint64_t, std::mt19937_64& random, Checker& checker) {
      const std::uint64_t k = random() % (std::uint64_t{1} << (random() % 52 + 1));
      checker.checkWithNeighbours(static_cast<double>(2 * k + 1) / (2.0 * scale), 2);
    });
  }
}

TEST(Agreement, Subnormals) {
  checkAll(2000, [](std::uint64_t i, std::mt19937_64&, Checker& checker) {
    checker.check(std::bit_cast<double>(i + 1));
    checker.check(std::bit_cast<double>(0x0010000000000000U - i - 1));
  });
  checkAll(scaled(5000000), [](std::uint64_t, std::mt19937_64& random, Checker& checker) {
    checker.check(std::bit_cast<double>(random() & 0x800FFFFFFFFFFFFFU));
  });
}

TEST(Agreement, PowersOfTenAndTheirNeighbours) {
  checkAll(634, [](std::uint64_t i, std::mt19937_64&, Checker& checker) {
    const std::string text = "1e" + std::to_string(static_cast<int>(i) - 325);
    const double power = std::strtod(text.c_str(), nullptr);
    checker.checkWithNeighbours(power, 3);
    checker.checkWithNeighbours(5 * power, 1);
  });
  Checker checker;
  for (double value : {0.0, -0.0, DBL_MAX, DBL_MIN, DBL_TRUE_MIN, HUGE_VAL, -HUGE_VAL}) {
    checker.checkWithNeighbours(value, 3);
  }
}

TEST(Agreement, ValuesOfTheProbabilityTable) {
  const double values[] = {0.5,         1.0,      -1.0,     -0.25,   0.12345,  1.0 / 3.0, 2.0 / 3.0, 0.99995,
                           0.999949999, 0.00005,  -0.00005, 0.00001, -0.00004, -0.000001, 0.00035,   0.01005,
                           9.99995,     99.99995, 12.5,     -9.9999, -9.99995, -10.0,     100.0,     1e300};
  Checker checker;
  for (double value : values) checker.checkWithNeighbours(value, 5);
}

}  // namespace
