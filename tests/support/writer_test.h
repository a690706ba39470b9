#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/auto_phone_config.h"
#include "support/fake_pbx.h"

namespace autoprov::testing {

// Provisions phones one at a time into a private TFTP root.
class WriterTest : public ::testing::Test {
 protected:
  // Extension 201, label Reception, secret s3cret.
  static PhoneRecord phone(const char* manufacturer, const char* phonetype = "",
                           const char* phonemac = "001122AABBCC") {
    PhoneRecord p;
    p.manufacturer = manufacturer;
    p.phonetype = phonetype;
    p.phonemac = phonemac;
    p.l1exten = "201";
    p.l1label = "Reception";
    p.l1secret = "s3cret";
    return p;
  }
  int provision(const PhoneRecord& p) { return auto_phone_config(p, pbx.context); }
  std::string tftp(const std::string& name) { return pbx.tree.read("srv/tftpboot/" + name); }
  std::string tftp_path(const std::string& name) { return pbx.tree.path("srv/tftpboot/" + name); }
  std::vector<std::string> tftp_files() { return pbx.tree.list("srv/tftpboot"); }
  // What the open-failure report names for a profile.
  std::string tftp_root() { return pbx.tree.root() + "/srv/tftpboot/"; }

  FakePbx pbx;
};

}  // namespace autoprov::testing
