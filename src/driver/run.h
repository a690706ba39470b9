#pragma once

#include "base/console.h"
#include "base/paths.h"
#include "base/shell.h"
#include "driver/settings.h"

namespace autoprov {

// The whole run: learn the PBX's SIP port and address, empty the TFTP root,
// provision every phone of the phone list and print the release notes.
// Returns -1 when any phone's profile could not be made (or the list could
// not be read to its end), else 0; also -1, with nothing deleted, when the
// phone list, the PBX's address or a usable SIP port cannot be had.
int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup);

void print_release_notes(Console& console);

}  // namespace autoprov
