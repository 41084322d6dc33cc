// Must not build: the format engine does not link the reading room.
#include "textio/reading/free_form_reader.h"
