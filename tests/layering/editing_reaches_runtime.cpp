// Must not build: field editing is pure and does not link the run-time.
#include "runtime/units.h"
