// Must not build: the layout header's target exposes that header alone,
// not the rest of the lag-table program's folder.
#include "lagtable/driver.h"
