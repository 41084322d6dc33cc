// The analyses on the table of chains worked in exact rational arithmetic
// (exact_chains.py): an absorbing gambler's ruin, two closed classes with
// transient states between them, a periodic class, the three-state chain
// whose passage times are the textbook's, and two chains that nearly fall
// apart. Every result must lie within a few units in the last place of the
// exact one, and be exactly 0 where the exact result is; so must the
// first-passage probabilities of the first steps.
#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/analysis/first_passage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "exact_chains.inc"

namespace {

using lagcheck::testing::ExactChain;

constexpr std::int64_t MOST_UNITS_IN_THE_LAST_PLACE = 4;

// The distance of two doubles of the same sign in units in the last place:
// how many doubles lie between them.
std::int64_t unitsApart(double a, double b) {
  if (a == b) return 0;
  if (std::signbit(a) != std::signbit(b)) return INT64_MAX;
  std::int64_t aBits = 0;
  std::int64_t bBits = 0;
  std::memcpy(&aBits, &a, sizeof a);
  std::memcpy(&bBits, &b, sizeof b);
  return aBits > bBits ? aBits - bBits : bBits - aBits;
}

void expectNearlyExact(const std::vector<double>& computed, const std::vector<double>& exact, const std::string& what) {
  ASSERT_EQ(computed.size(), exact.size()) << what;
  for (std::size_t at = 0; at < exact.size(); ++at) {
    if (exact[at] == 0.0) {
      EXPECT_EQ(computed[at], 0.0) << what << " [" << at << "]";
    } else {
      EXPECT_LE(unitsApart(computed[at], exact[at]), MOST_UNITS_IN_THE_LAST_PLACE)
          << what << " [" << at << "]: " << computed[at] << " against " << exact[at];
    }
  }
}

std::vector<double> flat(const std::vector<std::vector<double>>& rows) {
  std::vector<double> values;
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  return values;
}

// The summary numbers: the rational ones and the entropy (rational in bits
// for chances that are powers of 2, worked to 50 digits otherwise) within a
// few units in the last place; Kemeny's constant equal to
// sum_j pi(j) m(i,j) − 1 from every state i, formed here from the
// analyses' own pi and m; the violation of detailed balance within the
// rounding of pi; the eigenvalue modulus within 4 N units of 2^-53 of the
// value worked to 50 digits, and the lag of the spectral bound.
void expectSummary(const lagcheck::ChainAnalysis& details, const ExactChain& chain) {
  const lagcheck::ChainSummary& summary = details.summary;
  if (!chain.irreducible) {
    EXPECT_EQ(summary.gap, lagcheck::SummaryGap::REDUCIBLE);
    EXPECT_FALSE(summary.entropyRate || summary.kemenyConstant || summary.secondEigenvalueModulus);
    return;
  }
  ASSERT_TRUE(summary.entropyRate && summary.kemenyConstant && summary.reversible && summary.largestViolation &&
              summary.secondEigenvalueModulus && summary.spectralGap);
  expectNearlyExact({*summary.entropyRate}, {chain.entropyRate}, "entropy rate");
  expectNearlyExact({*summary.kemenyConstant}, {chain.kemenyConstant}, "Kemeny's constant");
  const lagcheck::ClassPassageTimes& times = details.passage.classes.front();
  for (std::size_t i = 0; i < chain.order; ++i) {
    long double fromI = -1.0L;
    for (std::size_t j = 0; j < chain.order; ++j) {
      fromI += static_cast<long double>(details.stationary[j]) * times.meanFirstPassage[i][j];
    }
    EXPECT_LE(unitsApart(*summary.kemenyConstant, static_cast<double>(fromI)), MOST_UNITS_IN_THE_LAST_PLACE)
        << "Kemeny's constant from state " << i << ": " << static_cast<double>(fromI);
  }
  EXPECT_EQ(*summary.reversible, chain.reversible);
  double largestFlux = 0.0;
  for (std::size_t i = 0; i < chain.order; ++i) {
    for (std::size_t j = 0; j < chain.order; ++j) {
      largestFlux = std::max(largestFlux, details.stationary[i] * chain.entries[i * chain.order + j]);
    }
  }
  EXPECT_NEAR(*summary.largestViolation, chain.largestViolation, 8 * 0x1p-53 * largestFlux);
  // Eigenvalues are exact for a matrix within a few units of 2^-53 of the
  // one given, times its order.
  EXPECT_NEAR(*summary.secondEigenvalueModulus, chain.secondEigenvalueModulus,
              4 * static_cast<double>(chain.order) * 0x1p-53);
  EXPECT_EQ(*summary.spectralGap, 1.0 - *summary.secondEigenvalueModulus);
  EXPECT_EQ(summary.mixingBoundLag.value_or(0), chain.mixingBoundLag);
}

class ExactChainTable : public ::testing::TestWithParam<ExactChain> {};

TEST_P(ExactChainTable, AnalysesAgreeWithExactArithmetic) {
  const ExactChain& chain = GetParam();
  const lagcheck::SquareMatrix matrix{chain.order, chain.entries};
  lagcheck::AnalysisSettings settings;
  settings.committor = lagcheck::CommittorSets{{0}, {chain.order - 1}};
  const lagcheck::ChainAnalysis details = lagcheck::analyseChain(matrix, 0, settings);
  ASSERT_TRUE(details.analysed());
  const lagcheck::ClassStructure& structure = details.structure;
  ASSERT_EQ(structure.classes.size(), chain.classStates.size());
  for (std::size_t at = 0; at < chain.classStates.size(); ++at) {
    EXPECT_EQ(structure.classes[at].states, chain.classStates[at]) << "class " << at;
    EXPECT_EQ(structure.classes[at].period, chain.periods[at]) << "class " << at;
  }
  expectNearlyExact(details.stationary, chain.stationary, "pi");
  for (std::size_t state = 0; state < chain.order; ++state) {
    EXPECT_EQ(lagcheck::stateKindName(details.roles[state].kind), chain.kinds[state]) << "state " << state;
    EXPECT_EQ(details.roles[state].limitIsAverage, chain.limitIsAverage[state]) << "state " << state;
  }
  expectNearlyExact(details.limits.entries, chain.limits, "limits");

  const lagcheck::Absorption& absorption = details.absorption;
  EXPECT_EQ(absorption.transientStates, chain.transientStates);
  EXPECT_EQ(absorption.closedClasses, chain.closedClasses);
  expectNearlyExact(flat(absorption.probabilities), chain.absorption, "absorption probabilities");
  expectNearlyExact(absorption.expectedSteps, chain.expectedSteps, "expected steps");
  expectNearlyExact(absorption.stepVariance, chain.stepVariance, "variance of the steps");
  expectNearlyExact(flat(absorption.expectedVisits), chain.expectedVisits, "expected visits");

  ASSERT_EQ(details.passage.classes.size(), chain.meanFirstPassage.size());
  for (std::size_t c = 0; c < chain.meanFirstPassage.size(); ++c) {
    const lagcheck::ClassPassageTimes& times = details.passage.classes[c];
    EXPECT_EQ(times.classIndex, chain.closedClasses[c]);
    expectNearlyExact(flat(times.meanFirstPassage), chain.meanFirstPassage[c],
                      "first passage in class " + std::to_string(times.classIndex));
    for (std::size_t k = 0; k < times.states.size(); ++k) {
      EXPECT_EQ(details.passage.recurrenceTimes[times.states[k]], times.meanFirstPassage[k][k]);
    }
  }
  for (std::size_t state : chain.transientStates) EXPECT_FALSE(details.passage.recurrenceTimes[state]);
  expectNearlyExact(details.hitting.entries, chain.hitting, "hitting probabilities");
  expectNearlyExact(details.committor, chain.committor, "committor");
  expectSummary(details, chain);
  std::vector<std::vector<double>> firstPassage;
  lagcheck::formFirstPassageTable(matrix, static_cast<int>(chain.firstPassage.size()),
                                  [&](int, const lagcheck::TablePower& power) {
                                    firstPassage.emplace_back();
                                    for (std::size_t i = 0; i < chain.order; ++i) {
                                      for (std::size_t j = 0; j < chain.order; ++j)
                                        firstPassage.back().push_back(power(i, j));
                                    }
                                  });
  ASSERT_EQ(firstPassage.size(), chain.firstPassage.size());
  for (std::size_t k = 0; k < firstPassage.size(); ++k) {
    expectNearlyExact(firstPassage[k], chain.firstPassage[k], "f_" + std::to_string(k + 1));
  }
}

std::string caseName(const ::testing::TestParamInfo<ExactChain>& chain) {
  std::string name(chain.param.name);
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Chains, ExactChainTable, ::testing::ValuesIn(lagcheck::testing::exactChains()), caseName);

}  // namespace
