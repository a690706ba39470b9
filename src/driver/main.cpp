/*
 * Entry point. It parses the options and answers --help, --version and usage errors on standard
 * output before any console exists. It then either checks the setup or provisions the phones
 * through the system shell.
 */
#include <cstdio>

#include "base/console.h"
#include "base/paths.h"
#include "base/shell.h"
#include "base/stop.h"
#include "driver/check.h"
#include "driver/options.h"
#include "driver/process.h"
#include "driver/run.h"
#include "driver/settings.h"

int main(int argc, char** argv) {
  using namespace autoprov;
  prepare_process();
  const Options options = parse_options(argc, argv);
  switch (options.action) {
    case Options::Action::help: (void)std::fputs(usage_text(), stdout); return 0;
    case Options::Action::version: (void)std::fputs(version_text(), stdout); return 0;
    // Exit 2 for a usage error, against 0 for help and version.
    case Options::Action::usage_error: std::printf("autoprov: %s (try --help)\n", options.error.c_str()); return 2;
    case Options::Action::run:
    case Options::Action::check: break;
  }
  Console console(stdout);
  SystemShell shell(console);
  const Paths paths(options.root);
  const GivenAddress given{options.address.value_or("")};
  // With --address every interface gets that address; otherwise the address is read from the named
  // interface.
  const auto lookup = [&options, &given](const std::string& interface_name) {
    return options.address ? given(interface_name) : get_local_ip(interface_name);
  };
  if (options.action == Options::Action::check) return check_autoprov(paths, console, lookup);
  // Stop signals are caught only for a run, never for --check.
  catch_stop_signals();
  return run_autoprov(paths, console, shell, lookup);
}
