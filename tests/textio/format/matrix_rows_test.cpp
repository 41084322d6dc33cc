// A matrix given to a write statement as its block, row by row
// (writeMatrixRows), writes the same records as the same values given one
// by one (writeReal): on the edge values of F7.4 and on random matrices, for
// the program's row format and for formats that take the values through the
// item path, in one record or several, with other items around the block.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"
#include "textio/format/format_writer.h"

namespace {

// The file the statements write on unit 5, connected to a fresh file, and
// the report they end with, if any.
std::string run(const std::function<void()>& statements) {
  testsupport::ScratchDirectory directory;
  testsupport::FakePlatform platform;
  testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    statements();
    runtime::closeUnit(5);
  });
  return testsupport::readFile("out.txt") + platform.standardError;
}

// A column-major matrix of the given order and leading dimension, with room
// below the block that must not be written.
struct Matrix {
  int ld;
  int n;
  std::vector<double> element;
  Matrix(int leadingDimension, int order) : ld(leadingDimension), n(order), element(static_cast<std::size_t>(ld * n)) {}
  double& at(int i, int j) { return element[static_cast<std::size_t>(i + ld * j)]; }
};

// The values of the F7.4 rules at their edges, the special values among them.
const std::vector<double> EDGE_VALUES = {0.0,
                                         -0.0,
                                         0.5,
                                         1.0,
                                         -1.0,
                                         -0.25,
                                         0.12345,
                                         1.0 / 3.0,
                                         2.0 / 3.0,
                                         0.99995,
                                         0.999949999,
                                         0.00005,
                                         -0.00005,
                                         0.00001,
                                         -0.00004,
                                         -0.000001,
                                         0.00035,
                                         0.01005,
                                         9.99995,
                                         99.99995,
                                         12.5,
                                         -9.9999,
                                         -9.99995,
                                         -10.0,
                                         100.0,
                                         1e300,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::bit_cast<double>(std::uint64_t{0xFFF8000000000000U}),
                                         std::bit_cast<double>(std::uint64_t{0x7FF8000000000000U}),
                                         std::bit_cast<double>(std::uint64_t{0x7FF4000000000001U}),
                                         0x1p-1074,
                                         99.99994999,
                                         0.000049999,
                                         -0.00004999};

Matrix edgeMatrix(int ld, int n, std::mt19937_64& random) {
  Matrix m(ld, n);
  for (double& value : m.element) value = EDGE_VALUES[static_cast<std::size_t>(random() % EDGE_VALUES.size())];
  return m;
}

Matrix randomMatrix(int ld, int n, std::mt19937_64& random) {
  Matrix m(ld, n);
  std::uniform_real_distribution<double> probability(0.0, 1.0);
  for (double& value : m.element) value = random() % 8 == 0 ? -probability(random) * 12.0 : probability(random);
  return m;
}

// The statement twice: once with the block as one item call, once with each
// value in turn; the other items around it are the same in both.
struct Statement {
  const char* format;
  std::int32_t repeat;
  bool valueBefore;  // a copied real before the block
  bool secondBlock;  // the block once more after an integer
};

void write(const Statement& statement, Matrix& m, bool asBlock) {
  textio::beginFormattedWrite(5, statement.format);
  textio::supplyRepeatCount(statement.repeat);
  textio::writeInteger(7);
  if (statement.valueBefore) textio::writeReal(0.25);
  const int blocks = statement.secondBlock ? 2 : 1;
  for (int block = 0; block < blocks; ++block) {
    if (block > 0) textio::writeInteger(8);
    if (asBlock) {
      textio::writeMatrixRows(m.element.data(), m.ld, m.n);
    } else {
      for (int i = 0; i < m.n; ++i) {
        for (int j = 0; j < m.n; ++j) textio::writeReal(m.at(i, j));
      }
    }
  }
  textio::endWrite();
}

const Statement STATEMENTS[] = {
    {"(X,I3,^(F7.4),X)", -1, false, false},        // the program's row format; repeat: n·n
    {"(X,I3,^(F7.4),X)", 5, false, false},         // records of five values each after the first
    {"(X,I3,^(F8.3),X)", -1, false, false},        // a field the runs of F7.4 do not take
    {"(I3,^(X,F7.4))", -1, false, false},          // blanks before every field
    {"(X,I3,2(F7.4),X)", 0, true, false},          // a fixed repeat count and reversion
    {"(I3,^(F7.4),I2,^(F7.4))", -1, false, true},  // a second block after an integer
    {"(X,I3,^(F7.4),X)", -1, true, true},          // ends with 6207 where the integer meets F7.4

};

TEST(MatrixRows, WriteWhatTheValuesOneByOneWrite) {
  ASSERT_EQ(run([] {
              double values[] = {0.5, 0.25, 0.125, 1.0};
              textio::beginFormattedWrite(5, "(X,I3,^(F7.4),X)");
              textio::supplyRepeatCount(4);
              textio::writeInteger(2);
              textio::writeMatrixRows(values, 2, 2);
              textio::endWrite();
            }),
            "   2  .5000  .1250  .2500 1.0000\r\n");
  std::mt19937_64 random(20261220U);
  for (const int n : {1, 2, 3, 7, 13, 80}) {
    for (const int ld : {n, 80}) {
      if (ld < n) continue;
      for (Matrix m : {edgeMatrix(ld, n, random), randomMatrix(ld, n, random)}) {
        const std::vector<double> before = m.element;
        for (const Statement& statement : STATEMENTS) {
          Statement sized = statement;
          if (sized.repeat < 0) sized.repeat = n * n;
          const std::string oneByOne = run([&] { write(sized, m, false); });
          const std::string asBlock = run([&] { write(sized, m, true); });
          ASSERT_EQ(asBlock, oneByOne) << statement.format << ", n " << n << ", ld " << ld;
        }
        EXPECT_TRUE(std::equal(before.begin(), before.end(), m.element.begin(), [](double x, double y) {
          return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
        }));
      }
    }
  }
}

TEST(MatrixRows, AnEmptyBlockAddsNoItems) {
  Matrix m(4, 4);
  const std::string file = run([&] {
    textio::beginFormattedWrite(5, "(X,I3,^(F7.4),X)");
    textio::supplyRepeatCount(0);
    textio::writeInteger(3);
    textio::writeMatrixRows(m.element.data(), 4, 0);
    textio::writeMatrixRows(m.element.data(), 4, -2);
    textio::endWrite();
  });
  EXPECT_EQ(file, "   3\r\n");
}

}  // namespace
