// One chain of the exact table (exact_chains.inc, written by
// exact_chains.py): its matrix and every result of the analyses, each the
// exact rational result rounded once to a double. States and classes are
// numbered from 0, as in the code; tables are stored row by row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace lagcheck::testing {

struct ExactChain {
  std::string_view name;
  std::size_t order;
  std::vector<double> entries;
  std::vector<std::vector<std::size_t>> classStates;
  std::vector<std::size_t> periods;  // 0 for a transient class
  std::vector<std::string_view> kinds;
  std::vector<bool> limitIsAverage;
  std::vector<double> stationary;
  std::vector<double> limits;
  std::vector<std::size_t> transientStates;
  std::vector<std::size_t> closedClasses;
  std::vector<double> absorption;  // transient state × closed class
  std::vector<double> expectedSteps;
  std::vector<double> stepVariance;
  std::vector<double> expectedVisits;                 // transient × transient
  std::vector<std::vector<double>> meanFirstPassage;  // per closed class, its states × its states
  std::vector<double> hitting;                        // state × state
  std::vector<double> committor;                      // from the first state (A) to the last (B)
  std::vector<std::vector<double>> firstPassage;      // f_k(i,j) for k = 1 … 6, state × state
  // The summary numbers, for an irreducible chain.
  bool irreducible;
  double entropyRate;  // bits
  double kemenyConstant;
  bool reversible;
  double largestViolation;
  double secondEigenvalueModulus;
  std::int64_t mixingBoundLag;  // 0: none
};

// Test names and failures show the chain by its name.
inline void PrintTo(const ExactChain& chain, std::ostream* out) { *out << chain.name; }

}  // namespace lagcheck::testing
