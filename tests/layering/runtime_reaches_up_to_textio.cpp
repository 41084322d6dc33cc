// Must not build: the run-time lies below the text layers.
#include "textio/format/format_writer.h"
