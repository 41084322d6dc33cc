// Must not build: the program links field editing, but the table of every
// way of editing a run is for tests and benchmarks.
#include "textio/editing/probability_fields_testing.h"
