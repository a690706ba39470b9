/*
 * Builds a PBX inside a private temporary tree: console output goes to a file there, the recording
 * shell runs or fakes commands, and one writer context joins paths, settings, console, shell and
 * publisher; provision runs auto_phone_config, then commit_batch.
 */
#include "support/fake_pbx.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "dispatch/auto_phone_config.h"
#include "profiles/kit/conventions.h"
#include "support/reference.h"

namespace autoprov::testing {

int RecordingShell::run(const std::string& command) {
  commands.push_back(command);
  // The command is recorded above even when it does not run.
  if (!execute) return fake_status;
  return real_.run(command);
}

namespace {
std::FILE* open_capture(const TempTree& tree) {
  std::FILE* f = std::fopen(tree.path("console.out").c_str(), "w+");
  if (!f) throw std::runtime_error("cannot open the console capture");
  return f;
}
}  // namespace

// Members start in header order, so the tree comes first and the context last.
FakePbx::FakePbx()
    : paths(tree.root()),
      captured(open_capture(tree)),
      console(captured),
      shell(console),
      publisher(paths.tftp_root()),
      context{paths, settings, console, shell, publisher} {
  tree.mkdir("srv/tftpboot");
  tree.mkdir("etc/asterisk");
  tree.mkdir("tmp");
  settings.IP = "192.168.1.10";
}

FakePbx::~FakePbx() { std::fclose(captured); }

void FakePbx::install_pbx_files() {
  tree.write("etc/asterisk/sip.conf", reference("pbx/sip.conf"));
  tree.write("etc/asterisk/udhcpd_gui.conf", reference("pbx/udhcpd_gui.conf"));
  const std::string lv = reference("templates/LV-2SB(-P)");
  for (const std::string model : {"LV-2SB(-P)", "LV-3SC(-P)", "LV-4SC(-P)", "LV-3SCG-P", "LV-4SCG-P"}) {
    std::string text = lv;
    // Ten is the length of "LV-2SB(-P)", and only its first occurrence is replaced.
    text.replace(text.find("LV-2SB(-P)"), 10, model);
    tree.write("etc/asterisk/autoPro_cfg/lava/" + model, text);
  }
}

int FakePbx::provision(const PhoneRecord& phone) {
  const int result = auto_phone_config(phone, context);
  // A non-empty commit_batch result turns any result into -1.
  return commit_batch(context).empty() ? result : -1;
}

std::string FakePbx::output() {
  std::fflush(captured);
  const long end = std::ftell(captured);
  std::string text(static_cast<std::size_t>(end), '\0');
  std::rewind(captured);
  if (end > 0) std::fread(text.data(), 1, text.size(), captured);
  // Back to the end, so later console writes append.
  std::fseek(captured, 0, SEEK_END);
  return text;
}

void FakePbx::clear_output() {
  std::fflush(captured);
  // Flushing first keeps buffered text out of the emptied file.
  if (::ftruncate(::fileno(captured), 0) != 0) throw std::runtime_error("cannot clear the console capture");
  std::rewind(captured);
}

}  // namespace autoprov::testing
