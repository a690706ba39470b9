#pragma once

#include <string>

#include "support/temp_tree.h"

namespace autoprov::testing {

// A file of expected bytes under tests/reference/, written from what the
// phones and the PBX expect, never from the tool's own output.
inline std::string reference(const std::string& name) { return read_file(AUTOPROV_REFERENCE_DIR "/" + name); }

}  // namespace autoprov::testing
