#include "driver/options.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace autoprov {

namespace {

Options usage_error(std::string what) {
  Options o;
  o.action = Options::Action::usage_error;
  o.error = std::move(what);
  return o;
}

// The staging tree as an absolute path without a trailing slash ("" for /).
bool resolve_root(const std::string& dir, std::string& root) {
  char resolved[PATH_MAX];
  if (!::realpath(dir.c_str(), resolved)) return false;
  root = resolved;
  if (root == "/") root.clear();
  return true;
}

}  // namespace

bool root_is_shell_safe(const std::string& root) {
  for (char c : root)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("/._+-").find(c) == std::string_view::npos)
      return false;
  return true;
}

Options parse_options(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.action = Options::Action::help;
    } else if (arg == "--version") {
      options.action = Options::Action::version;
    } else if (arg == "--root") {
      if (i + 1 >= argc) return usage_error("--root needs a directory");
      const std::string dir = argv[++i];
      if (!resolve_root(dir, options.root)) return usage_error("no such directory: " + dir);
      if (!root_is_shell_safe(options.root))
        return usage_error("the directory may only hold letters, digits and / . _ + -: " + dir);
    } else {
      return usage_error("unknown argument: " + std::string(arg));
    }
  }
  return options;
}

const char* usage_text() {
  return "usage: autoprov [--root DIR] [--help] [--version]\n"
         "Writes the auto-provisioning profile of every phone in /etc/asterisk/phones.conf\n"
         "into /srv/tftpboot/ (emptied first).\n"
         "  --root DIR  do the same run with every fixed path below DIR (a staging tree)\n"
         "  --help      show this text\n"
         "  --version   show the version\n";
}

const char* version_text() { return "autoprov " AUTOPROV_VERSION "\n"; }

}  // namespace autoprov
