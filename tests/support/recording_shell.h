#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/shell.h"
#include "dispatch/provisioner.h"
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

// Everything a writer needs, pointed at a private tree: the TFTP root
// exists, the PBX is at 192.168.1.10 with the port read as "5060\n".
class Site {
 public:
  Site();
  ~Site();

  std::string output();  // what was printed so far
  void clear_output();   // forgets it

  TempTree tree;
  Paths paths;
  PbxSettings pbx;
  std::FILE* captured;
  Console console;
  RecordingShell shell;
  Provisioner provisioner;
};

}  // namespace autoprov::testing
