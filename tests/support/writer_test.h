#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
  int provision(const PhoneRecord& p) { return pbx.provision(p); }
  std::string tftp(const std::string& name) { return pbx.tree.read("srv/tftpboot/" + name); }
  std::string tftp_path(const std::string& name) { return pbx.tree.path("srv/tftpboot/" + name); }
  // The run's own drafts directory stays until the run finishes; whatever
  // is left in it shows.
  std::vector<std::string> tftp_files() {
    std::vector<std::string> files = pbx.tree.list("srv/tftpboot");
    files.erase(std::remove_if(
                    files.begin(), files.end(),
                    [](const std::string& f) { return f.rfind(".autoprov-", 0) == 0 && f.find('/') == f.size() - 1; }),
                files.end());
    return files;
  }
  // Something this run planned stands at `name` below the TFTP root: a
  // directory (with a file of the plan in it), or a file.
  void planned_directory(const std::string& name) {
    pbx.tree.mkdir("srv/tftpboot/" + name);
    pbx.publisher.keep(name + "/x");
  }
  void planned_file(const std::string& name) {
    pbx.tree.write("srv/tftpboot/" + name, "");
    pbx.publisher.keep(name);
  }
  // What the open-failure report names for a profile.
  std::string tftp_root() { return pbx.tree.root() + "/srv/tftpboot/"; }

  FakePbx pbx;
};

}  // namespace autoprov::testing
