#include "dispatch/conventions.h"

#include <fcntl.h>
#include <unistd.h>

#include "dispatch/text.h"

namespace autoprov {

bool provisioning_off(const PhoneRecord& phone) { return equals_ci_over(phone.en_provision, "no", 2); }

std::string normalize_mac(std::string_view phonemac) { return to_lower(phonemac.substr(0, 12)); }

std::string upper_mac(std::string_view phonemac) { return to_upper(phonemac.substr(0, 12)); }

void strip_port_eol(std::string& sipport) {
  const std::size_t n = sipport.size();
  if (n >= 2 && sipport[n - 2] == '\r') sipport.resize(n - 2);
  if (!sipport.empty() && sipport.back() == '\n') sipport.pop_back();
}

TextFile::TextFile(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {}

TextFile::~TextFile() { close(); }

void TextFile::write(std::string_view text) {
  // A profile that could be opened counts as written; write errors are not examined.
  while (fd_ >= 0 && !text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TextFile::close() {
  if (fd_ >= 0) (void)::close(fd_);
  fd_ = -1;
}

bool open_profile(Provisioner& site, TextFile& file, const std::string& reported) {
  if (file.is_open()) return true;
  site.console.line("cannot open " + reported + " file,please check.");
  return false;
}

int run_command(Provisioner& site, const std::string& command) {
  site.console.flush();
  return site.shell.run(command);
}

void report_cannot_create(Provisioner& site, const std::string& path) {
  site.console.line("Can not create " + path + " file.");
}

ScriptRun run_temporary_script(Provisioner& site, const std::string& path, std::string_view text,
                               std::string_view chmod_mode) {
  {
    TextFile script(path);
    if (!script.is_open()) return ScriptRun::not_created;
    script.write(text);
  }
  const std::string command = fill("chmod %s %s;%s;rm -f %s", {chmod_mode, path, path, path});
  return run_command(site, command) == 0 ? ScriptRun::succeeded : ScriptRun::failed;
}

}  // namespace autoprov
