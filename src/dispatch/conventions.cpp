/*
 * Small conventions every profile writer shares: reading en_provision as "gets nothing", cutting a
 * MAC to the 12 characters that name its files, and cleaning the SIP port. Its write and run
 * helpers print fixed console messages on failure. All console and shell output goes through the
 * Provisioner they are handed.
 */
#include "dispatch/conventions.h"

#include <unistd.h>

#include <cerrno>

#include "base/files.h"
#include "base/text.h"

namespace autoprov {

// The keyword "no" compared over exactly 2 characters is a prefix test: "None" passes, while "n"
// and an empty value fail.
bool provisioning_off(const PhoneRecord& phone) { return equals_ci_over(phone.en_provision, "no", 2); }

// Example: "00:11:22:AA:BB:CC" gives "00:11:22:aa:"; a value shorter than 12 characters is kept
// whole.
std::string normalize_mac(std::string_view phonemac) { return to_lower(phonemac.substr(0, 12)); }

std::string upper_mac(std::string_view phonemac) { return to_upper(phonemac.substr(0, 12)); }

void strip_port_eol(std::string& sipport) {
  const std::size_t n = sipport.size();
  // Example: "5060\r\n" loses both characters here; "5060\n" is left for the LF test below; "5060"
  // is untouched.
  if (n >= 2 && sipport[n - 2] == '\r') sipport.resize(n - 2);
  if (!sipport.empty() && sipport.back() == '\n') sipport.pop_back();
}

void report_cannot_open(Provisioner& site, const std::string& reported) {
  site.console.line("cannot open " + reported + " file,please check.");
}

void report_cannot_write(Provisioner& site, const std::string& path) {
  site.console.line("cannot write " + path + " file,please check.");
}

int write_profile(Provisioner& site, const std::string& path, std::string_view text, const std::string& reported) {
  // A house-brand phone whose MAC reads "dialplan.xml" takes the dial plan's
  // name; the next 79xx phone must write the dial plan again.
  if (site.dial_plan_written && path.size() == site.paths.tftp_root().size() + 12 &&
      path.compare(path.size() - 12, 12, "dialplan.xml") == 0)
    site.dial_plan_written = false;
  // The dial-plan flag is cleared before the write, so even a failed write under that name makes
  // the next 79xx phone write the dial plan again.
  switch (write_whole_file(path, text)) {
    case FileWrite::written: return 0;
    case FileWrite::cannot_open: report_cannot_open(site, reported); return -1;
    case FileWrite::cannot_write: report_cannot_write(site, path); return -1;
  }
  // Reached only for a value outside the three cases, and that counts as failure.
  return -1;
}

int write_profile(Provisioner& site, const std::string& path, std::string_view text) {
  return write_profile(site, path, text, path);
}

int run_command(Provisioner& site, const std::string& command) {
  const int status = site.shell.run(command);
  if (status == Shell::kNotStarted) site.console.line("cannot start the command " + command + ",please check.");
  return status;
}

void report_cannot_create(Provisioner& site, const std::string& path) {
  site.console.line("Can not create " + path + " file.");
}

ScriptRun run_temporary_script(Provisioner& site, const std::string& path, std::string_view text) {
  // The semicolon runs the script even after a failed chmod, and the line's status is the
  // script's. Any nonzero status, kNotStarted included, maps to failed.
  if (write_private_file(path, text) != FileWrite::written) return ScriptRun::not_created;
  const int status = run_command(site, fill("chmod 700 %s;%s", {path, path}));
  // A script that is already gone is not reported.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    site.console.line("cannot remove " + path + " file,please check.");
  return status == 0 ? ScriptRun::succeeded : ScriptRun::failed;
}

}  // namespace autoprov
