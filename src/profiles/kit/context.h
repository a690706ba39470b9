#pragma once

#include <string>

#include "base/console.h"
#include "base/paths.h"
#include "base/publisher.h"
#include "base/shell.h"

namespace autoprov {

// The two facts about the PBX that every profile carries.
struct PbxSettings {
  // The SIP port as sip.conf gives it, its line ending already removed.
  std::string sipport = "5060";
  // The PBX's IPv4 address on its LAN interface.
  std::string IP;
};

// What a writer works with besides the phone and its plan: where things
// are, the PBX's settings, where messages go, how commands run and how
// files reach the TFTP root.
struct WriterContext {
  const Paths& paths;
  const PbxSettings& pbx;
  Console& console;
  Shell& shell;
  Publisher& publisher;
};

}  // namespace autoprov
