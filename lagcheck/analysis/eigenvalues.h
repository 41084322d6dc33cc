// The eigenvalues of a real square matrix: the matrix is brought to upper
// Hessenberg form by Householder reflections, and then the Francis
// double-shift QR iteration runs on it until every subdiagonal entry is
// negligible, each 1 × 1 block a real eigenvalue and each 2 × 2 block a pair,
// real or complex conjugate. Each eigenvalue is exact for a matrix within
// a few units of the last place (times the order) of the one given, which
// puts a well-conditioned eigenvalue within about that of the exact one.
// All of it is double arithmetic with a square root, the same bits on every
// platform.
#pragma once

#include <optional>
#include <vector>

#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

struct Eigenvalue {
  double real = 0.0;
  double imaginary = 0.0;

  double modulus() const;
};

// Every eigenvalue, with its multiplicity, in the order the iteration
// deflates them; nothing for a matrix whose entries are not finite, or in
// the rare case that the iteration does not converge.
std::optional<std::vector<Eigenvalue>> eigenvaluesOf(const SquareMatrix& matrix);

// The largest modulus of them, or nothing where eigenvaluesOf gives none.
std::optional<double> spectralRadiusOf(const SquareMatrix& matrix);

}  // namespace lagcheck
