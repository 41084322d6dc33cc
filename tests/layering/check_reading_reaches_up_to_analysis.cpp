// Must not build: lagcheck's reading lies below its analysis.
#include "lagcheck/analysis/chain_analysis.h"
