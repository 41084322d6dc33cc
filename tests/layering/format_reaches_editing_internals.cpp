// Must not build: the format engine links field editing, but the fills of
// the editing room are that room's own.
#include "textio/editing/internal/field_fill.h"
