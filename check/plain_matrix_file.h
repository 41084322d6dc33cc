// A stand-in for reading TPM.TXT until lagcheck reads it through the
// project's own free-form reader. It takes only the plainest layout, in
// which that reader finds the same values: N and NLAG on the first line,
// then line by line the N rows of N numbers, separated by blanks, with
// nothing after them but empty lines. Anything else it refuses, naming the
// line, rather than guess how lagtable would read it. It never creates or
// changes a file.
#pragma once

#include <string>
#include <variant>

#include "check/square_matrix.h"

namespace lagcheck {

constexpr int MAX_STATE_COUNT = 80;
constexpr int MAX_LAG_COUNT = 1000;

struct PlainMatrixFile {
  int stateCount = 0;  // below 1 for a file that gives no states
  int lagCount = 0;
  SquareMatrix matrix;  // of order stateCount, or empty
};

// The file's counts and matrix, or the text of why it cannot be read.
std::variant<PlainMatrixFile, std::string> readPlainMatrixFile(const std::string& path);

}  // namespace lagcheck
