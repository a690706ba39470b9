#pragma once

#include "base/console.h"
#include "base/paths.h"
#include "base/shell.h"
#include "driver/settings.h"

namespace autoprov {

// The whole run: learn the PBX's SIP port and address, empty the TFTP root,
// provision every phone of the phone list and print the release notes.
// Returns the last phone's result (0 or -1), 0 without phones, and -1 when
// the phone list or the PBX's address cannot be had (nothing is deleted).
int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup);

void print_release_notes(Console& console);

}  // namespace autoprov
