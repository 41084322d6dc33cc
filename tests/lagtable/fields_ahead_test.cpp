// Fields edited ahead by a helper thread: the records, the writes and the
// reports of statements handed the texts are those of statements that edit
// their own fields, whether the statements use a block in several records,
// outrun the list, or end the run with a failed write while the helper is
// still at work.
#include "lagtable/fields_ahead.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"
#include "textio/format/format_writer.h"

namespace {

constexpr int LD = 80;
constexpr int N = 80;
constexpr int MATRICES = 30;
constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";

struct Matrices {
  std::vector<std::vector<double>> values;
  std::vector<const double*> list;
};

// Probabilities, with values at the edges of F7.4 here and there.
const Matrices& matrices() {
  static const Matrices built = [] {
    Matrices m;
    std::mt19937_64 random(20261221U);
    std::uniform_real_distribution<double> probability(0.0, 1.0);
    const double edges[] = {0.99995, 0.00005, -0.00005, 9.99995, 99.99995, 100.0, -10.0, 0.00035};
    for (int k = 0; k < MATRICES; ++k) {
      std::vector<double> matrix(static_cast<std::size_t>(LD * N));
      for (double& value : matrix)
        value = random() % 50 == 0 ? edges[static_cast<std::size_t>(random() % 8)] : probability(random);
      m.values.push_back(std::move(matrix));
    }
    for (const auto& matrix : m.values) m.list.push_back(matrix.data());
    return m;
  }();
  return built;
}

void rowStatement(int lag, int matrix, const char* format = ROW_FORMAT, std::int32_t repeat = N * N) {
  textio::beginFormattedWrite(5, format);
  textio::supplyRepeatCount(repeat);
  textio::writeInteger(lag);
  textio::writeMatrixRows(matrices().values[static_cast<std::size_t>(matrix)].data(), LD, N,
                          lagtable::takeFieldsEditedAhead());
  textio::endWrite();
  lagtable::releaseFieldsEditedAhead();
}

struct Outcome {
  std::string file;
  std::string standardError;
  std::vector<std::int32_t> writeSizes;
  int threadsStarted;
};

struct Platform {
  std::int32_t processors;
  std::optional<int> threadStartsAllowed;
  std::optional<int> failingWrite;
};

// The statements on unit 5, connected to a fresh file, after the list of
// the first `announced` matrices is handed to the helper.
Outcome run(const Platform& setup, int announced, const std::function<void()>& statements) {
  testsupport::ScratchDirectory directory;
  testsupport::FakePlatform platform;
  platform.processors = setup.processors;
  platform.threadStartsAllowed = setup.threadStartsAllowed;
  platform.failingWrite = setup.failingWrite;
  testsupport::runInRunTime(platform, [&] {
    lagtable::editFieldsAhead(matrices().list.data(), announced, LD, N);
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    statements();
    lagtable::stopEditingAhead();
    runtime::closeUnit(5);
  });
  return {testsupport::readFile("out.txt"), platform.standardError, platform.writeSizes, platform.threadsStarted};
}

struct Case {
  const char* name;
  int announced;
  std::optional<int> failingWrite;
  std::function<void()> statements;
};

const Case CASES[] = {
    {"in the order announced", MATRICES, std::nullopt,
     [] {
       for (int k = 0; k < MATRICES; ++k) rowStatement(k, k);
     }},
    {"a block through another field, then the rest", MATRICES, std::nullopt,
     [] {
       rowStatement(0, 0);
       rowStatement(1, 1, "(X,I3,^(F8.3),X)");
       for (int k = 2; k < MATRICES; ++k) rowStatement(k, k);
     }},
    {"blocks in several records of a few fields", MATRICES, std::nullopt,
     [] {
       for (int k = 0; k < 4; ++k) rowStatement(k, k, ROW_FORMAT, 5 + k * 1000);
       for (int k = 4; k < MATRICES; ++k) rowStatement(k, k);
     }},
    {"more statements than blocks announced", 22, std::nullopt,
     [] {
       for (int k = 0; k < MATRICES; ++k) rowStatement(k, k);
     }},
    {"a failed write while the helper is ahead", MATRICES, 300,
     [] {
       for (int k = 0; k < MATRICES; ++k) rowStatement(k, k);
     }},
};

TEST(FieldsAhead, SameRecordsWritesAndReportsAsEditingInPlace) {
  for (const Case& c : CASES) {
    const Outcome inPlace = run({1, std::nullopt, c.failingWrite}, c.announced, c.statements);
    EXPECT_EQ(inPlace.threadsStarted, 0);
    for (const Platform& setup : {Platform{2, std::nullopt, c.failingWrite}, Platform{2, 0, c.failingWrite}}) {
      const Outcome ahead = run(setup, c.announced, c.statements);
      EXPECT_EQ(ahead.threadsStarted, setup.threadStartsAllowed.value_or(1)) << c.name;
      EXPECT_TRUE(ahead.file == inPlace.file) << c.name;
      EXPECT_EQ(ahead.standardError, inPlace.standardError) << c.name;
      EXPECT_EQ(ahead.writeSizes, inPlace.writeSizes) << c.name;
    }
  }
}

// A second list in the same process starts from its own first block: after
// a list of 22 blocks is used up, a list of the 30 matrices in reverse order
// gives its row statements its own texts, from the first on.
TEST(FieldsAhead, EachListStartsTheRingAfresh) {
  static const std::vector<const double*> reversed(matrices().list.rbegin(), matrices().list.rend());
  const auto statements = [] {
    for (int k = 0; k < 22; ++k) rowStatement(k, k);
    lagtable::editFieldsAhead(reversed.data(), MATRICES, LD, N);
    for (int k = 0; k < MATRICES; ++k) rowStatement(22 + k, MATRICES - 1 - k);
  };
  const Outcome inPlace = run({1, std::nullopt, std::nullopt}, 22, statements);
  const Outcome ahead = run({2, std::nullopt, std::nullopt}, 22, statements);
  EXPECT_EQ(ahead.threadsStarted, 2);
  EXPECT_TRUE(ahead.file == inPlace.file);
}

TEST(FieldsAhead, NoHelperForLittleWork) {
  const Outcome outcome = run({8, std::nullopt, std::nullopt}, 3, [] {
    for (int k = 0; k < 3; ++k) rowStatement(k, k);
  });
  EXPECT_EQ(outcome.threadsStarted, 0);
  EXPECT_EQ(outcome.file.size(), 3U * (4 + 7 * N * N + 2));
}

}  // namespace
