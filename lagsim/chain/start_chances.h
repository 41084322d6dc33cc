// Where each sequence starts: the chances of its first state, from the
// value of --start:
//   stationary  the chain's stationary distribution, where it has one and
//               only one (a single closed class; transient states get 0):
//               lagcheck's refined solution (lagcheck/analysis/
//               limit_distributions.h) of the matrix with each row divided
//               by its sum, as the rows are drawn;
//   a state     a name of the state map, or else a state number from 1;
//   a file      N numbers, the chances of states 1 to N, separated by
//               blanks, tabs, commas or line ends: each at least 0, and
//               summing to 1 within N x 0.5 x 10^-d for numbers of d
//               decimals, at least 1e-6, the rule of a row of TPM.TXT.
// A value that is none of these is a cli::UsageError, as is stationary for
// a chain with several closed classes; a file that is not of the form is a
// cli::RunFailure at its line.
#pragma once

#include <string>
#include <vector>

#include "lagcheck/reading/square_matrix.h"

namespace lagsim {

inline constexpr char STATIONARY_START[] = "stationary";

// names: the state map's, or empty without one.
std::vector<double> startChances(const std::string& request, const lagcheck::SquareMatrix& matrix,
                                 const std::vector<std::string>& names);

}  // namespace lagsim
