#include "dispatch/shell.h"

#include <cstdlib>

namespace autoprov {

int SystemShell::run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace autoprov
