// Whether the chain ever gets there. The hitting probability h(i,j) is the
// chance that the chain started in i stands on j at some step from 1 on;
// for i = j it is the chance of a return. The committor q(i) between two
// disjoint sets of states A and B is the chance that the chain started in i
// reaches B before A: 1 on B, 0 on A.
#pragma once

#include <cstddef>
#include <vector>

#include "lagcheck/analysis/absorption.h"
#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/reachability.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// Every h(i,j), from the analyses of where the transient states end: a
// state of a closed class C hits every state of C with chance 1 and no
// other; a transient state hits a state of C with the chance of ending in
// C, and a transient state j with N(i,j)/N(j,j), N the fundamental matrix;
// the chance of a return to a transient j is P(j,j) plus the sum over the
// transient k ≠ j of P(j,k) h(k,j), every term of it 0 or more. Results
// that are 0 because the chain cannot get there are exactly 0, and those
// that are 1 because it cannot miss exactly 1.
SquareMatrix hittingProbabilities(const SquareMatrix& chain, const ClassStructure& structure,
                                  const Reachability& reachability, const Absorption& absorption);

// The two sets of a committor, states numbered from 0, each ascending.
struct CommittorSets {
  std::vector<std::size_t> from;  // A
  std::vector<std::size_t> to;    // B
};

// q(i) for every state: on the states that reach B without passing through
// A, the solution of (I − P_S) q = P(·, B) over them, S, with RefinedSolver
// (the chain leaves S for good with chance 1, as B is within its reach);
// 0 exactly on the others outside B.
std::vector<double> committorOf(const SquareMatrix& chain, const CommittorSets& sets);

}  // namespace lagcheck
