#pragma once

#include "base/console.h"
#include "base/paths.h"
#include "driver/settings.h"

namespace autoprov {

// What a run would do, and what is wrong with the phone list, with nothing
// touched: the PBX settings a run would use, one line per section (what
// the run understands of it and the files it would write below the TFTP
// root, or why it would write nothing), then one line per problem, each
// naming its section and what to do. Returns 0 without problems, 1 with.
int check_autoprov(const Paths& paths, Console& console, const AddressLookup& lookup);

}  // namespace autoprov
