#include "dispatch/shell.h"

#include <cstdlib>

namespace autoprov {

// Command lines are built from fixed text, paths and values that passed the
// value rules; nothing from the phone list reaches them unchecked.
int SystemShell::run(const std::string& command) {
  return std::system(command.c_str());  // NOLINT(cert-env33-c): running the shell is the point
}

}  // namespace autoprov
