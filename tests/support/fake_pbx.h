#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/shell.h"
#include "inventory/phone_record.h"
#include "profiles/kit/context.h"
#include "support/temp_tree.h"

namespace autoprov::testing {

// Records every command line; runs it for real through the tool's own shell
// unless told not to, so trace lines reach the captured console and
// interleave with the tool's own lines as they would.
class RecordingShell : public Shell {
 public:
  explicit RecordingShell(Console& console) : real_(console) {}

  int run(const std::string& command) override;

  std::vector<std::string> commands;
  bool execute = true;
  int fake_status = 0;  // returned when not executing

 private:
  SystemShell real_;
};

// A PBX in a private tree, with everything a writer needs: the TFTP root
// exists, the PBX is at 192.168.1.10 with port 5060.
class FakePbx {
 public:
  FakePbx();
  ~FakePbx();

  // The PBX's own files from tests/reference/: sip.conf (port 5060, CR LF
  // line endings), udhcpd_gui.conf (eth0) and the template of every LV
  // model (the reference template, its comment naming the model).
  void install_pbx_files();

  // Provisions one phone and publishes its batch, as a run does.
  int provision(const PhoneRecord& phone);
  std::string output();  // what was printed so far
  void clear_output();   // forgets it

  TempTree tree;
  Paths paths;
  PbxSettings settings;
  std::FILE* captured;
  Console console;
  RecordingShell shell;
  Publisher publisher;
  WriterContext context;
};

}  // namespace autoprov::testing
