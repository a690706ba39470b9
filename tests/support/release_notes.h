#pragma once

#include <string>

#include "support/reference.h"

namespace autoprov::testing {

// The nine lines every completed run ends with.
inline std::string release_notes() { return reference("release_notes"); }

}  // namespace autoprov::testing
