// The homogeneity test in the report and in the JSON document: the groups
// compared, the statistic with its p-values (or why there are none), the
// rows that differ most, and whether one matrix is rejected.
#pragma once

#include <string>

#include "cli/json_writer.h"
#include "lagfit/output/fit_result.h"

namespace lagfit {

// Nothing without --homogeneity.
void appendHomogeneitySection(std::string& text, const FitResult& result);

// The member "homogeneity": null without --homogeneity.
void writeHomogeneityMembers(cli::JsonWriter& json, const FitResult& result);

}  // namespace lagfit
