#pragma once

#include <string>

#include "base/console.h"
#include "base/paths.h"
#include "base/shell.h"

namespace autoprov {

// The two facts about the PBX that every profile carries.
struct PbxSettings {
  // The SIP port as read from sip.conf, line ending included until the
  // first writer that prints it cleans it (strip_port_eol).
  std::string sipport = "5060\n";
  // The PBX's IPv4 address on its LAN interface.
  std::string IP;
};

// What a profile writer works with besides the phone's record.
struct Provisioner {
  const Paths& paths;
  PbxSettings& pbx;
  Console& console;
  Shell& shell;
  // The 79xx dial plan is the same bytes for every phone: written once a
  // run, unless something else wrote over it since.
  bool dial_plan_written = false;
};

}  // namespace autoprov
