// Must not build: a test sees the program's testing headers, never its
// internals.
#include "lagtable/internal/matrix_kernel_functions.h"
