// The JSON document's "markov_check" member: how the p-values were formed,
// each test with its statistic, whether it could be run and why not, its
// p-values (null where none holds, with the reason), and the verdict.
#pragma once

#include "cli/json_writer.h"
#include "lagfit/output/fit_result.h"

namespace lagfit {

void writeCheckMembers(cli::JsonWriter& json, const FitResult& result);

// The members of one test, as every test of the document has them.
void writeTestMembers(cli::JsonWriter& json, const CheckedTest& checked);

}  // namespace lagfit
