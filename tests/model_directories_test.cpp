/*
 * Tests the per-model directory scheme for Mocet and Cisco phones against stored reference
 * profiles. A generated script makes MOCET/<phonetype> or Cisco/<phonetype> under srv/tftpboot
 * before the profile is written, with Mocet naming it by the lowercased MAC and Cisco by the MAC
 * as stored. Phonetypes that could leave the tree, carry shell syntax or hold '.' components are
 * refused before any script runs. Empty path components collapse, so publishing and the final
 * sweep agree on one directory. Here a script that cannot be written, a failing command or an
 * unopenable profile each make provision() return -1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "profiles/scripts.h"
#include "support/reference.h"
#include "support/writer_test.h"

namespace autoprov {
namespace {

class ModelDirectories : public testing::WriterTest {
 protected:
  static PhoneRecord phone(const char* manufacturer, const char* phonetype, const char* phonemac = "0011AABBCCDD") {
    return WriterTest::phone(manufacturer, phonetype, phonemac);
  }
  std::string script_command(const char* name) {
    const std::string path = pbx.tree.root() + "/etc/" + name;
    return "chmod 700 " + path + ";" + path;
  }
};

TEST_F(ModelDirectories, MocetScriptOnThePbx) {
  EXPECT_EQ(mocet_directory_script(Paths(), "ModelA"),
            "#! /bin/bash\n"
            "mocet_directory=/srv/tftpboot/MOCET/ModelA\n"
            "mkdir -p $mocet_directory\n");
}

TEST_F(ModelDirectories, MocetProfilesShareTheirModelDirectory) {
  // The upper-case MAC 001122AABBCC becomes 001122aabbcc.xml.
  EXPECT_EQ(provision(phone("Mocet", "ModelA", "001122AABBCC")), 0);
  EXPECT_EQ(provision(phone("mocet", "ModelA", "0011AABBCCEE")), 0);
  EXPECT_EQ(provision(phone("mocet", "Series/A")), 0);
  EXPECT_EQ(provision(phone("mocet", "")), 0);
  EXPECT_EQ(tftp_files(),
            (std::vector<std::string>{"MOCET/", "MOCET/0011aabbccdd.xml", "MOCET/ModelA/",
                                      "MOCET/ModelA/001122aabbcc.xml", "MOCET/ModelA/0011aabbccee.xml", "MOCET/Series/",
                                      "MOCET/Series/A/", "MOCET/Series/A/0011aabbccdd.xml"}));
  // The profile text does not depend on MAC or directory: one reference serves both files.
  const std::string profile = testing::reference("profiles/mocet/MOCET/ModelA/001122aabbcc.xml");
  EXPECT_EQ(tftp("MOCET/ModelA/001122aabbcc.xml"), profile);
  EXPECT_EQ(tftp("MOCET/0011aabbccdd.xml"), profile);
  // One script run per phone, the empty phonetype included.
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>(4, script_command("mocet_tmp")));
  EXPECT_FALSE(pbx.tree.exists("etc/mocet_tmp"));
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(ModelDirectories, CiscoFlatScriptOnThePbx) {
  EXPECT_EQ(cisco_directory_script(Paths(), phone("cisco", "SPA504G", "00:11:aa:bb:cc:dd")),
            "#! /bin/bash\n"
            "cisco_cfg_directory=/srv/tftpboot/Cisco/SPA504G\n"
            "phone_type=SPA504G\n"
            "export mac_label=00:11:aa:bb:cc:dd.cfg\n"
            "mkdir -p $cisco_cfg_directory\n");
}

TEST_F(ModelDirectories, CiscoFlatProfileUnderTheMacAsStored) {
  EXPECT_EQ(provision(phone("Cisco", "X7941", "0011AABBCCDD")), 0);
  EXPECT_EQ(provision(phone("cisco", "X7941", "00:11:aa:bb:cc:dd")), 0);
  EXPECT_EQ(provision(phone("cisco", "", "0011AABBCCDD")), 0);
  EXPECT_EQ(tftp_files(),
            (std::vector<std::string>{"Cisco/", "Cisco/0011AABBCCDD.cfg", "Cisco/X7941/",
                                      "Cisco/X7941/0011AABBCCDD.cfg", "Cisco/X7941/00:11:aa:bb:cc:dd.cfg"}));
  // The reference sits under SPA504G with another MAC, yet it matches both files, so model and MAC
  // do not change the content.
  const std::string profile = testing::reference("profiles/cisco_flat/Cisco/SPA504G/001122AABBCC.cfg");
  EXPECT_EQ(tftp("Cisco/X7941/0011AABBCCDD.cfg"), profile);
  EXPECT_EQ(tftp("Cisco/0011AABBCCDD.cfg"), profile);
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>(3, script_command("cisco_tmp")));
  EXPECT_FALSE(pbx.tree.exists("etc/cisco_tmp"));
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(ModelDirectories, HostileModelNamesAreRefusedWithNothingRun) {
  const std::string canary = pbx.tree.path("canary");
  for (const char* maker : {"mocet", "cisco"}) {
    for (const std::string& type :
         {std::string("A B"), "$(touch " + canary + ")", "`touch " + canary + "`", std::string("x;touch canary"),
          std::string("../../etc"), std::string("/srv"), std::string("a/../../b"), std::string("it's"),
          // one directory, two spellings: published under one, swept under the other
          std::string("./IP3062"), std::string("IP3062/."), std::string("SPA504G/./x")}) {
      // Each one is skipped with a message, returns 0, and writes or runs nothing.
      EXPECT_EQ(provision(phone(maker, type.c_str())), 0) << type;
    }
  }
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_FALSE(pbx.tree.exists("canary"));
  // Here the message also names the phone's extension.
  EXPECT_NE(
      pbx.output().find("The phonetype '../../etc' of phone '201' cannot name a model directory, phone skipped.\n"),
      std::string::npos);
}

// Empty components name the directory without them: what is published
// there is what the run keeps when it sweeps.
TEST_F(ModelDirectories, EmptyComponentsNameOneDirectory) {
  // A stale profile sits in MOCET/a/b before the run.
  pbx.tree.write("srv/tftpboot/MOCET/a/b/old.xml", "stale");
  // "a//b" publishes to MOCET/a/b and "a/" to MOCET/a.
  for (const char* type : {"a//b", "a/"}) EXPECT_EQ(provision(phone("mocet", type)), 0) << type;
  // finish() sweeps what this run did not publish: old.xml goes and both new profiles stay, so the
  // sweep saw "a//b" as a/b too.
  pbx.publisher.finish();
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"MOCET/", "MOCET/a/", "MOCET/a/0011aabbccdd.xml", "MOCET/a/b/",
                                                    "MOCET/a/b/0011aabbccdd.xml"}));
}

TEST_F(ModelDirectories, ScriptThatCannotBeCreated) {
  std::filesystem::remove_all(pbx.tree.path("etc"));
  // Without etc no script can be written, and the call fails with -1.
  EXPECT_EQ(provision(phone("mocet", "ModelA")), -1);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), -1);
  EXPECT_EQ(pbx.output(),
            "Can not create the mocet_config directory.\nCan not create " + pbx.tree.root() + "/etc/cisco_tmp file.\n");
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(tftp_files().empty());
}

TEST_F(ModelDirectories, CommandThatFails) {
  pbx.shell.execute = false;
  pbx.shell.fake_status = 256;
  // A nonzero status from the directory command fails the phone with -1 and writes no profile.
  EXPECT_EQ(provision(phone("mocet", "ModelA")), -1);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), -1);
  EXPECT_EQ(pbx.output(), "Creating directory failed!\nConfig_file is not conbined!\n");
  EXPECT_TRUE(tftp_files().empty());
}

TEST_F(ModelDirectories, ProfileThatCannotBeCreated) {
  pbx.shell.execute = false;  // the command "succeeds" but makes no directory
  // The directory never appears, so opening the profile fails.
  EXPECT_EQ(provision(phone("mocet", "ModelA")), -1);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), -1);
  const std::string root = tftp_root();
  // tftp_root() ends in a slash, and the Cisco name keeps the default MAC's upper case.
  EXPECT_EQ(pbx.output(), "cannot open " + root + "MOCET/ModelA/0011aabbccdd.xml file,please check.\n" +
                              "cannot open " + root + "Cisco/SPA504G/0011AABBCCDD.cfg file,please check.\n");
}

}  // namespace
}  // namespace autoprov
