// Must not build: lagsim draws from the companions' numbers, and links no
// room of lagfit.
#include "lagfit/markov_check/simulation.h"
