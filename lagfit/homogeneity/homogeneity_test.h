// Whether the groups of the data share one transition matrix: the --by
// groups, or the consecutive parts of each sequence. The likelihood ratio
// of a matrix for each group against one common matrix,
// G = 2 sum n_g(i,j) ln(n_g(i,j) n(i) / (n_g(i) n(i,j))), over the informed
// cells only: in each row i left in G_i groups to J_i states, the cells of
// those groups and states, with (G_i - 1)(J_i - 1) degrees of freedom. Its
// p-values follow the rules of every test of the fit (p_value_rules.h):
// the chi-square p where that holds, else the parametric bootstrap's, from
// data sets of the same stretches in each group drawn from the fitted
// common matrix, with Besag and Clifford's stopping. The rows whose G
// exceeds its degrees of freedom the most are named, each with the group
// that differs most in it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lagfit/estimation/group_counter.h"
#include "lagfit/estimation/group_tally.h"
#include "lagfit/markov_check/markov_check.h"

namespace lagfit {

inline constexpr std::size_t ROWS_THAT_DIFFER_SHOWN = 3;

struct RowDifference {
  std::size_t state = 0;
  double statistic = 0.0;
  std::int64_t degreesOfFreedom = 0;
  std::size_t mostIn = 0;  // the group whose part of the row's G is the largest
};

struct HomogeneityTest {
  Grouping grouping = Grouping::BY;
  std::vector<std::string> groups;
  std::vector<std::uint64_t> transitions;  // of each group
  CheckedTest test;
  std::vector<RowDifference> rowsThatDiffer;  // G above its df, the most first
  std::size_t simulations = 0;
  std::optional<bool> rejected;  // at the 5% level, where a p-value is shown
};

// G over the groups' one-step counts: groups tables of MAX_STATES^2 cells
// one after another, [group][from * MAX_STATES + to].
LikelihoodRatio homogeneityRatio(const std::vector<std::uint64_t>& tables, std::size_t groups, std::size_t states);

// groups: in the final order of the states; matrix: the fitted one-step
// matrix, the common P of the bootstrap.
HomogeneityTest testHomogeneity(const std::vector<GroupTally>& groups, Grouping grouping, std::size_t states,
                                const std::vector<double>& matrix, const CheckSettings& settings);

}  // namespace lagfit
