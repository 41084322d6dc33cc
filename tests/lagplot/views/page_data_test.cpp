// The packing of the page's values: the bytes of the format for known
// curves, each curve packed at the stride that costs least, every value
// back as it was, and base64 by the standard's own examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lagplot/views/page_data.h"

namespace {

using lagplot::MISSING_VALUE;

// A table of one state whose only pair has these values, lag by lag.
lagplot::LagTable curveTable(const std::vector<std::int32_t>& curve) {
  return lagplot::LagTable{1, static_cast<int>(curve.size()), curve};
}

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (const int value : values) text += static_cast<char>(value);
  return text;
}

// The reading of the format that the page's script does.
class Unpacker {
 public:
  explicit Unpacker(const std::string& packed) : packed_(packed) {}

  std::vector<std::int32_t> curve(int lagCount, int& stride) {
    stride = static_cast<int>(number());
    const std::int64_t base = unzigzag(number());
    std::vector<std::int64_t> last(lagplot::MAX_PACKING_STRIDE, base);
    std::vector<std::int32_t> values;
    for (int k = 0; k < lagCount; ++k) {
      const std::uint64_t token = number();
      if (token == 0) {
        values.push_back(MISSING_VALUE);
      } else if (stride == 0) {
        values.push_back(static_cast<std::int32_t>(base + static_cast<std::int64_t>(token) - 1));
      } else {
        auto& before = last[static_cast<std::size_t>(k % stride)];
        before += unzigzag(token - 1);
        values.push_back(static_cast<std::int32_t>(before));
      }
    }
    return values;
  }

  bool atEnd() const { return at_ == packed_.size(); }

 private:
  std::uint64_t number() {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = static_cast<unsigned char>(packed_.at(at_++));
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if (byte < 0x80) return value;
    }
  }
  static std::int64_t unzigzag(std::uint64_t value) {
    return value % 2 == 0 ? static_cast<std::int64_t>(value / 2) : -static_cast<std::int64_t>((value + 1) / 2);
  }

  const std::string& packed_;
  std::size_t at_ = 0;
};

TEST(PageData, PacksKnownCurvesToTheirBytes) {
  const struct {
    std::vector<std::int32_t> curve;
    std::string packed;
  } cases[] = {
      // Settled: a byte a lag; the tie of strides 0 and 1 goes to 0, and the
      // base is the lowest value, zigzag 10000 = 0x90 0x4e.
      {{5000, 5000, 5000}, bytes({0, 0x90, 0x4e, 1, 1, 1})},
      // A gap is token 0, and the first value after it is packed as any.
      {{MISSING_VALUE, 0}, bytes({0, 0, 0, 1})},
      {{MISSING_VALUE, MISSING_VALUE}, bytes({0, 0, 0, 0})},
      // Period 2: stride 2 packs all but the first two lags to a byte.
      {{0, 10000, 0, 10000, 0, 10000}, bytes({2, 0, 1, 0xa1, 0x9c, 1, 1, 1, 1, 1})},
      // Below 0 and beyond 1, as a table may show them: base -2500 is
      // zigzag 4999, and 125000 is 127500 above it.
      {{-2500, 125000}, bytes({0, 0x87, 0x27, 1, 0x8d, 0xe4, 0x07})},
      // A steady rise: the differences of one lag cost a byte, the values
      // from 181 on two.
      {{0, 60, 120, 180, 240}, bytes({1, 0, 1, 0x79, 0x79, 0x79, 0x79})},
  };
  for (const auto& known : cases) {
    std::string packed;
    lagplot::packCurves(curveTable(known.curve), static_cast<int>(known.curve.size()), packed);
    EXPECT_EQ(packed, known.packed) << known.curve.size() << " values from " << known.curve.front();
  }
}

TEST(PageData, EveryValueComesBackAndNoCurveTakesMoreThanTwoBytesALag) {
  // Curves of every kind side by side: settling, cycling with periods 2 to
  // 4, noise over 0 to 1, gaps, and values beyond 1.
  constexpr int STATES = 6;
  constexpr int LAGS = 301;
  std::mt19937 random(7);
  std::uniform_int_distribution<std::int32_t> probability(0, 10000);
  lagplot::LagTable table{STATES, LAGS, std::vector<std::int32_t>(STATES * STATES * LAGS)};
  for (int lag = 0; lag < LAGS; ++lag) {
    for (int pair = 0; pair < STATES * STATES; ++pair) {
      const int kind = pair % 6;
      std::int32_t value = kind == 0   ? 2000 + 8000 / (lag + 1)
                           : kind == 1 ? (lag % 2 == 0 ? 9000 : 1000)
                           : kind == 2 ? std::int32_t{1000} * (lag % (pair % 3 + 2))
                           : kind == 3 ? probability(random)
                           : kind == 4 ? (lag % 7 == 3 ? MISSING_VALUE : 5000 - lag)
                                       : 999999 - 3 * lag;
      table.units[static_cast<std::size_t>(lag * STATES * STATES + pair)] = value;
    }
  }
  std::string packed;
  lagplot::packCurves(table, LAGS, packed);
  Unpacker unpacker(packed);
  for (int i = 1; i <= STATES; ++i) {
    for (int j = 1; j <= STATES; ++j) {
      int stride = -1;
      const auto curve = unpacker.curve(LAGS, stride);
      for (int lag = 0; lag < LAGS; ++lag) ASSERT_EQ(curve[lag], table.at(lag, i, j)) << i << ',' << j << " " << lag;
      if (((i - 1) * STATES + j - 1) % 6 == 1) {
        EXPECT_EQ(stride, 2) << "a curve of period 2";
      }
    }
  }
  EXPECT_TRUE(unpacker.atEnd());
  // No curve takes more than two bytes a lag, besides its stride and base.
  EXPECT_LE(packed.size(), std::size_t{STATES * STATES * (2 * LAGS + 4)});
}

TEST(PageData, PacksOnlyTheLagsAskedFor) {
  std::string packed;
  lagplot::packCurves(curveTable({7, 8, 9}), 2, packed);
  EXPECT_EQ(packed, bytes({0, 14, 1, 2}));
}

TEST(PageData, Base64AsTheStandardWritesIt) {
  const struct {
    std::string bytes;
    const char* text;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {bytes({0xff, 0xfe, 0x3e}), "//4+"},
               {bytes({0, 0}), "AAA="}};
  for (const auto& known : cases) {
    std::string text = "x";
    lagplot::appendBase64(text, known.bytes);
    EXPECT_EQ(text, std::string("x") + known.text);
  }
}

}  // namespace
