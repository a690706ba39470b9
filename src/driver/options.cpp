/*
 * Turns the command line into Options. It allows at most one action among --check, --help and
 * --version, plus --root and --address, each at most once and validated when read. The first error
 * ends parsing with a usage_error that carries its message. Also provides the help and version
 * texts.
 */
#include "driver/options.h"

#include <arpa/inet.h>
#include <sys/stat.h>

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

// stat follows symlinks, so a link to a directory counts as one.
bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The staging tree as an absolute path without a trailing slash ("" for /).
bool resolve_root(const std::string& dir, std::string& root) {
  // realpath resolves symlinks, "." and "..", and fails on a missing path; the result must still
  // be a directory.
  char resolved[PATH_MAX];
  if (!::realpath(dir.c_str(), resolved) || !is_directory(resolved)) return false;
  root = resolved;
  // Example: --root / resolves to "/", which is stored as the empty string.
  if (root == "/") root.clear();
  return true;
}

// Four decimal numbers of 0 to 255, as the phones expect the server.
bool is_dotted_ipv4(const std::string& text) {
  in_addr parsed{};
  // inet_pton with AF_INET accepts only four dotted decimal parts and returns 1 when it parsed
  // them.
  return ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

Options::Action action_of(std::string_view arg) {
  if (arg == "--help" || arg == "-h") return Options::Action::help;
  if (arg == "--version") return Options::Action::version;
  if (arg == "--check") return Options::Action::check;
  // Any other word, a stray value included, becomes an unknown argument.
  return Options::Action::usage_error;
}

}  // namespace

// Only letters, digits and / . _ + - pass, so no space or shell metacharacter can appear in the
// root. The empty root passes.
bool root_is_shell_safe(const std::string& root) {
  for (char c : root)
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view("/._+-").find(c) == std::string_view::npos)
      return false;
  return true;
}

Options parse_options(int argc, const char* const* argv) {
  Options options;
  bool action_given = false;
  bool root_given = false;
  // Options may come in any order; with no action word, the action stays whatever Options holds by
  // default.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--root" || arg == "--address") {
      if (i + 1 >= argc) return usage_error(std::string(arg) + " needs a value");
      // The next argument is taken as the value even when it looks like an option: "--root
      // --check" looks for a directory named "--check".
      const std::string value = argv[++i];
      if (arg == "--root") {
        if (root_given) return usage_error("--root given twice");
        root_given = true;
        // The root is resolved before its characters are tested, so the test applies to the real
        // path with links and ".." removed.
        if (!resolve_root(value, options.root)) return usage_error("no such directory: " + value);
        if (!root_is_shell_safe(options.root))
          return usage_error("the directory may only hold letters, digits and / . _ + -: " + value);
      } else {
        if (options.address) return usage_error("--address given twice");
        if (!is_dotted_ipv4(value)) return usage_error("not a dotted IPv4 address: " + value);
        options.address = value;
      }
      continue;
    }
    const Options::Action action = action_of(arg);
    if (action == Options::Action::usage_error) return usage_error("unknown argument: " + std::string(arg));
    // Example: "--check --check" also fails here.
    if (action_given) return usage_error("only one of --check, --help and --version may be given");
    action_given = true;
    options.action = action;
  }
  // Tested after the loop, so "--root x --help" and "--help --root x" fail alike.
  if ((options.action == Options::Action::help || options.action == Options::Action::version) &&
      (root_given || options.address))
    return usage_error("--help and --version take no other option");
  return options;
}

const char* usage_text() {
  return "usage: autoprov [--check] [--root DIR] [--address ADDR]\n"
         "       autoprov --help | --version\n"
         "Publishes the auto-provisioning profile of every phone in /etc/asterisk/phones.conf\n"
         "into /srv/tftpboot/, each file whole by rename, and removes what the previous run\n"
         "left there and this list no longer gives.\n"
         "  --check         show what a run would write and what is wrong with the phone\n"
         "                  list, touching nothing (exit 0: no problem, 1: problems)\n"
         "  --root DIR      do the same with every fixed path below DIR (a staging tree)\n"
         "  --address ADDR  use ADDR as the PBX's IPv4 address instead of the LAN interface's\n"
         "  --help          show this text\n"
         "  --version       show the version\n";
}

// AUTOPROV_VERSION must expand to a string literal for this concatenation to compile.
const char* version_text() { return "autoprov " AUTOPROV_VERSION "\n"; }

}  // namespace autoprov
