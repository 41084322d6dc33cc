// Time per field of the numeric field editing: F7.4 on random probabilities
// (the table the tool writes), on values of every magnitude and on the
// doubles next to the decimal halves, the 17-digit decimal form, and the
// exact big-integer reference for comparison. One field per iteration.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "textio/editing/decimal_string_exact.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/field_editing_testing.h"

namespace {

// Times number editing one value per iteration over sets of 16,384 doubles prepared before the
// timing loop. The generators each use their own fixed seed, so a fast editor and its exact
// counterpart see identical values and their times can be compared directly. runFields carries the
// values to whichever editor it is given, and small adapters give the editors one common
// signature. The integer benchmark has its own loop, as its input is a counter.
constexpr std::size_t VALUE_COUNT = 1 << 14;

std::vector<double> probabilities() {
  std::mt19937_64 random(1);
  std::vector<double> values(VALUE_COUNT);
  // The shift leaves 53 random bits, which a double holds exactly; scaling by 2^-53 gives evenly
  // spaced values from 0 up to 1 - 2^-53, never 1 itself.
  for (double& value : values) value = static_cast<double>(random() >> 11) * 0x1p-53;
  return values;
}

// Products of probabilities, as the entries of a matrix power: many small.
std::vector<double> products() {
  std::mt19937_64 random(2);
  std::vector<double> values(VALUE_COUNT);
  for (double& value : values) {
    value = 1.0;
    // Multiplies 0 to 7 factors. With k = 0 the value stays exactly 1, which happens for about one
    // value in eight.
    for (std::uint64_t k = random() % 8; k > 0; --k) value *= static_cast<double>(random() >> 11) * 0x1p-53;
  }
  return values;
}

// Random bit patterns read as doubles spread the values over all exponents and both signs, instead
// of crowding them near the top of a range. Infinities and NaNs are drawn again, so every value is
// finite.
std::vector<double> everyMagnitude() {
  std::mt19937_64 random(3);
  std::vector<double> values(VALUE_COUNT);
  for (double& value : values) {
    do {
      value = std::bit_cast<double>(random());
    } while (!std::isfinite(value));
  }
  return values;
}

std::vector<double> decimalHalves() {
  std::mt19937_64 random(4);
  std::vector<double> values(VALUE_COUNT);
  for (double& value : values) {
    // An odd number over 20000 lies midway between two four-decimal numbers: 2469 / 20000 =
    // 0.12345, between 0.1234 and 0.1235. The largest is 1999999 / 20000 = 99.99995.
    value = static_cast<double>(2 * (random() % 1000000) + 1) / 20000.0;
    // Takes 0 to 3 steps to a neighbouring double, each down or up at random, so values fall on
    // and just beside the halves. The bound 200 lies above every value, so a step towards it goes
    // up.
    for (std::uint64_t k = random() % 4; k > 0; --k) value = std::nextafter(value, (random() & 1) != 0 ? 0.0 : 200.0);
  }
  return values;
}

template <typename Edit>
void runFields(benchmark::State& state, const std::vector<double>& values, Edit edit) {
  char field[16];
  std::size_t next = 0;
  for (auto _ : state) {
    edit(values[next], field);
    // The mask replaces a division and works only while VALUE_COUNT is a power of two: 16383 + 1 =
    // 16384, and 16384 & 16383 = 0.
    next = (next + 1) & (VALUE_COUNT - 1);
    benchmark::DoNotOptimize(field);
    // Together with the line above, this makes the compiler treat the field as read, so the edit
    // cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void fastF74(double value, char* field) { textio::formatFixedField(value, 7, 4, field); }
void exactF74(double value, char* field) { textio::exactFixedField(value, 7, 4, field); }

// Storing one digit fits the conversion to the signature runFields expects; passing the whole
// result to DoNotOptimize keeps the remaining digits from being optimised away.
void decimalForm(double value, char* field) {
  const textio::DecimalString decimal = textio::toDecimalString(value);
  field[0] = decimal.digits[0];
  benchmark::DoNotOptimize(decimal);
}

void exactDecimalForm(double value, char* field) {
  const textio::DecimalString decimal = textio::exactDecimalString(value);
  field[0] = decimal.digits[0];
  benchmark::DoNotOptimize(decimal);
}

void BM_FixedF74_Probabilities(benchmark::State& state) { runFields(state, probabilities(), fastF74); }
void BM_FixedF74_MatrixPowerEntries(benchmark::State& state) { runFields(state, products(), fastF74); }
void BM_FixedF74_EveryMagnitude(benchmark::State& state) { runFields(state, everyMagnitude(), fastF74); }
void BM_FixedF74_DecimalHalves(benchmark::State& state) { runFields(state, decimalHalves(), fastF74); }
void BM_ExactFixedF74_Probabilities(benchmark::State& state) { runFields(state, probabilities(), exactF74); }
void BM_ExactFixedF74_DecimalHalves(benchmark::State& state) { runFields(state, decimalHalves(), exactF74); }
void BM_DecimalString_Probabilities(benchmark::State& state) { runFields(state, probabilities(), decimalForm); }
void BM_DecimalString_EveryMagnitude(benchmark::State& state) { runFields(state, everyMagnitude(), decimalForm); }
void BM_ExactDecimalString_Probabilities(benchmark::State& state) {
  runFields(state, probabilities(), exactDecimalForm);
}
void BM_ExactDecimalString_EveryMagnitude(benchmark::State& state) {
  runFields(state, everyMagnitude(), exactDecimalForm);
}

// The C library's own fixed-point conversion of the same values, as a
// yardstick for the speed of the machine (its text differs: "0.5000").
void BM_CLibraryF74_Probabilities(benchmark::State& state) {
  runFields(state, probabilities(), [](double value, char* field) { std::snprintf(field, 16, "%7.4f", value); });
}

void BM_IntegerI3_LagNumbers(benchmark::State& state) {
  char field[3];
  std::int32_t lag = 0;
  for (auto _ : state) {
    textio::formatIntegerField(lag, 3, 1, field);
    // Runs through 0 to 1000, so one value in each round, 1000, has more digits than the field's
    // three characters.
    lag = (lag + 1) % 1001;
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FixedF74_Probabilities);
BENCHMARK(BM_FixedF74_MatrixPowerEntries);
BENCHMARK(BM_FixedF74_EveryMagnitude);
BENCHMARK(BM_FixedF74_DecimalHalves);
BENCHMARK(BM_ExactFixedF74_Probabilities);
BENCHMARK(BM_ExactFixedF74_DecimalHalves);
BENCHMARK(BM_DecimalString_Probabilities);
BENCHMARK(BM_DecimalString_EveryMagnitude);
BENCHMARK(BM_ExactDecimalString_Probabilities);
BENCHMARK(BM_ExactDecimalString_EveryMagnitude);
BENCHMARK(BM_IntegerI3_LagNumbers);
BENCHMARK(BM_CLibraryF74_Probabilities);

}  // namespace
