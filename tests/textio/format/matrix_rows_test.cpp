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
#include "tests/textio/editing/probability_edge_values.h"
#include "textio/editing/fixed_field_runs.h"
#include "textio/format/format_writer_testing.h"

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

Matrix edgeMatrix(int ld, int n, std::mt19937_64& random) {
  const std::vector<double>& edges = testsupport::probabilityEdgeValues();
  Matrix m(ld, n);
  for (double& value : m.element) value = edges[static_cast<std::size_t>(random() % edges.size())];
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

// How the values reach the statement: one by one, as the block, or as the
// block with its F7.4 fields edited already.
enum class Given : std::uint8_t { ONE_BY_ONE, BLOCK, BLOCK_WITH_FIELDS };

void write(const Statement& statement, Matrix& m, Given given) {
  std::string fields(static_cast<std::size_t>(7 * m.n * m.n), ' ');
  textio::formatFixedFieldsByRows(m.element.data(), m.ld, m.n, 0, static_cast<std::size_t>(m.n * m.n), 7, 4,
                                  fields.data());
  const textio::EditedFields edited =
      given == Given::BLOCK_WITH_FIELDS ? textio::EditedFields{fields.data(), 7, 4} : textio::EditedFields{};
  textio::beginFormattedWrite(5, statement.format);
  textio::supplyRepeatCount(statement.repeat);
  textio::writeInteger(7);
  if (statement.valueBefore) textio::writeReal(0.25);
  const int blocks = statement.secondBlock ? 2 : 1;
  for (int block = 0; block < blocks; ++block) {
    if (block > 0) textio::writeInteger(8);
    if (given != Given::ONE_BY_ONE) {
      textio::writeMatrixRows(m.element.data(), m.ld, m.n, edited);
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
          const std::string oneByOne = run([&] { write(sized, m, Given::ONE_BY_ONE); });
          for (const Given given : {Given::BLOCK, Given::BLOCK_WITH_FIELDS}) {
            ASSERT_EQ(run([&] { write(sized, m, given); }), oneByOne)
                << statement.format << ", n " << n << ", ld " << ld << (given == Given::BLOCK ? "" : ", fields given");
          }
        }
        EXPECT_TRUE(std::equal(before.begin(), before.end(), m.element.begin(), [](double x, double y) {
          return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
        }));
      }
    }
  }
}

// The text given is what the records show (a record's first field is
// edited by the item path), and only through its own field.
TEST(MatrixRows, FieldsGivenAreCopiedThroughTheirOwnFieldOnly) {
  double values[] = {0.5, 0.25, 0.125, 1.0};
  const std::string marked = "<1,1>  <1,2>  <2,1>  <2,2>  ";
  const auto withText = [&](const char* format, std::int32_t repeat) {
    return run([&] {
      textio::beginFormattedWrite(5, format);
      textio::supplyRepeatCount(repeat);
      textio::writeInteger(2);
      textio::writeMatrixRows(values, 2, 2, textio::EditedFields{marked.data(), 7, 4});
      textio::endWrite();
    });
  };
  for (const std::int32_t repeat : {4, 3}) {
    const std::string file = withText("(X,I3,^(F7.4),X)", repeat);
    EXPECT_NE(file.find("<1,2>  <2,1>  "), std::string::npos) << file;
  }
  EXPECT_EQ(withText("(X,I3,^(F8.3),X)", 4), "   2    .500    .125    .250   1.000\r\n");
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
