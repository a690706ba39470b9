#pragma once

#include <optional>
#include <string>

namespace autoprov {

struct Options {
  enum class Action { run, check, help, version, usage_error } action = Action::run;
  // Empty for the PBX's real paths; otherwise an absolute staging tree.
  std::string root;
  // The PBX's address given on the command line, in place of asking the
  // kernel for the LAN interface's.
  std::optional<std::string> address;
  std::string error;  // for usage_error: what was wrong
};

Options parse_options(int argc, const char* const* argv);

// Generated scripts name paths below the root, so it may hold only
// characters that the shell takes literally.
bool root_is_shell_safe(const std::string& root);

const char* usage_text();
const char* version_text();

}  // namespace autoprov
