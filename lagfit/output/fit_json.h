// The result as one JSON document: the same facts as the report, with every
// count, estimate and interval of the matrix, numbers as the shortest
// decimals that read back as the same doubles.
#pragma once

#include <string>

#include "lagfit/output/fit_result.h"

namespace lagfit {

std::string jsonDocument(const FitResult& result);

}  // namespace lagfit
