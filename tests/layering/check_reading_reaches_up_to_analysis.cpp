// Must not build: lagcheck's reading lies below its analysis.
#include "check/analysis/chain_analysis.h"
