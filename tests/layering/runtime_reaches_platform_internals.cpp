// Must not build: the run-time links the platform layer, but the thread
// slots belong to the platform files alone.
#include "runtime/platform/internal/thread_starts.h"
