// Must not build: the reader lies below the lag-table program.
#include "lagtable/driver.h"
