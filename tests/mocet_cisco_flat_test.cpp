/*
 * Tests Mocet and Cisco flat profiles, which live in a per-model directory under srv/tftpboot. For
 * each phone a generated script, etc/mocet_tmp or etc/cisco_tmp, is run as "chmod 700
 * script;script" to make MOCET/<phonetype> or Cisco/<phonetype> and is then removed, and the
 * profile is written inside; an empty phonetype writes into the maker directory itself. Mocet
 * names the file by the lowercased MAC, Cisco by the MAC exactly as stored. A phonetype that could
 * escape its directory or carry shell syntax is refused before any script runs. In this suite a
 * script or command failure prints a message yet returns 0, while a profile that cannot be opened
 * returns -1.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "profiles/scripts.h"
#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

// Every phone defaults to MAC 0011AABBCCDD, which the expected file names follow; script_command
// builds the exact command line the fake shell records.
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

// Expected Mocet profile for the default phone once sipport is 5060: extension, user and display
// name 201, secret s3cret, proxy 192.168.1.10.
const char kMocetProfile[] = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<PhoneConfig>
<LineSettings index="0">
<Line_Server_Mode type="integer">0</Line_Server_Mode>
<Line_Enable type="integer">1</Line_Enable>
<Line_Extention type="string">201</Line_Extention>
<Line_User type="string">201</Line_User>
<Line_Password type="string">s3cret</Line_Password>
<Line_DisplayName type="string">201</Line_DisplayName>
<Line_SipProxy type="string">192.168.1.10</Line_SipProxy>
<Line_SipProxyPort type="integer">5060</Line_SipProxyPort>
<Line_SipRegistrar type="string"/>
<Line_SipRegistrarPort type="integer">5060</Line_SipRegistrarPort>
<Line_SIPRegExpireTime type="integer">3600</Line_SIPRegExpireTime>
</LineSettings>
</PhoneConfig>
)";

TEST_F(ModelDirectories, MocetScriptOnThePbx) {
  // With default Paths() the script points at /srv/tftpboot and just makes the model directory.
  EXPECT_EQ(mocet_directory_script(Paths(), "ModelA"),
            "#! /bin/bash\n"
            "mocet_directory=/srv/tftpboot/MOCET/ModelA\n"
            "mkdir -p $mocet_directory\n");
}

TEST_F(ModelDirectories, MocetProfilesShareTheirModelDirectory) {
  pbx.settings.sipport = "5060";
  EXPECT_EQ(provision(phone("Mocet", "ModelA", "0011AABBCCDD")), 0);
  EXPECT_EQ(provision(phone("mocet", "ModelA", "0011AABBCCEE")), 0);
  // A slash in the phonetype nests directories: "Series/A" gives MOCET/Series/A/.
  EXPECT_EQ(provision(phone("mocet", "Series/A")), 0);
  // An empty phonetype puts the profile straight in MOCET/.
  EXPECT_EQ(provision(phone("mocet", "")), 0);
  // Both ModelA phones share one directory, and MAC 0011AABBCCDD becomes 0011aabbccdd.xml.
  EXPECT_EQ(tftp_files(),
            (std::vector<std::string>{"MOCET/", "MOCET/0011aabbccdd.xml", "MOCET/ModelA/",
                                      "MOCET/ModelA/0011aabbccdd.xml", "MOCET/ModelA/0011aabbccee.xml", "MOCET/Series/",
                                      "MOCET/Series/A/", "MOCET/Series/A/0011aabbccdd.xml"}));
  EXPECT_EQ(tftp("MOCET/ModelA/0011aabbccdd.xml"), kMocetProfile);
  // The content does not depend on the directory: the empty-type profile equals the ModelA one.
  EXPECT_EQ(tftp("MOCET/0011aabbccdd.xml"), kMocetProfile);
  // The script runs once per phone, the empty type included, and is gone afterwards.
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>(4, script_command("mocet_tmp")));
  EXPECT_FALSE(pbx.tree.exists("etc/mocet_tmp"));
  EXPECT_EQ(pbx.output(), "");
}

const char kCiscoFlatProfile[] = R"(<flat-profile>
<Extension_1_ group="Phone/Line_Key_1">1</Extension_1_>
<Short_Name_1_ group="Phone/Line_Key_1">$USER</Short_Name_1_>
<Share_Call_Appearance_1_ group="Phone/Line_Key_1">private</Share_Call_Appearance_1_>
<Extended_Function_1_ group="Phone/Line_Key_1"/>
<Extension_2_ group="Phone/Line_Key_2">1</Extension_2_>
<Short_Name_2_ group="Phone/Line_Key_2">$USER</Short_Name_2_>
<Share_Call_Appearance_2_ group="Phone/Line_Key_2">private</Share_Call_Appearance_2_>
<Extended_Function_2_ group="Phone/Line_Key_2"/>
<Extension_3_ group="Phone/Line_Key_3">1</Extension_3_>
<Short_Name_3_ group="Phone/Line_Key_3">$USER</Short_Name_3_>
<Share_Call_Appearance_3_ group="Phone/Line_Key_3">private</Share_Call_Appearance_3_>
<Extended_Function_3_ group="Phone/Line_Key_3"/>
<SIP_Transport_1_ group="Ext_1/SIP_Settings">UDP</SIP_Transport_1_>
<SIP_Port_1_ group="Ext_1/SIP_Settings">5060</SIP_Port_1_>
<SIP_Transport_2_ group="Ext_2/SIP_Settings">UDP</SIP_Transport_2_>
<SIP_Port_2_ group="Ext_2/SIP_Settings">5061</SIP_Port_2_>
<SIP_Transport_3_ group="Ext_3/SIP_Settings">UDP</SIP_Transport_3_>
<SIP_Port_3_ group="Ext_3/SIP_Settings">5062</SIP_Port_3_>
<Line_Enable_1_ group="Ext_1/General">Yes</Line_Enable_1_>
<Line_Enable_2_ group="Ext_2/General">Yes</Line_Enable_2_>
<Share_Ext_2_ group="Ext_2/Share_Line_Appearance">private</Share_Ext_2_>
<Shared_User_ID_2_ group="Ext_2/Share_Line_Appearance"/>
<Line_Enable_3_ group="Ext_3/General">Yes</Line_Enable_3_>
<Share_Ext_3_ group="Ext_3/Share_Line_Appearance">private</Share_Ext_3_>
<Shared_User_ID_3_ group="Ext_3/Share_Line_Appearance"/>
<Subscription_Expires_3_ group="Ext_3/Share_Line_Appearance">3600</Subscription_Expires_3_>
<Auth_Resync-Reboot_1_ group="Ext_1/SIP_Settings">Yes</Auth_Resync-Reboot_1_>
<Register_1_ group="Ext_1/Proxy_and_Registration">Yes</Register_1_>
<Register_Expires_1_ group="Ext_1/Proxy_and_Registration">3600</Register_Expires_1_>
<Proxy_1_ group="Ext_1/Proxy_and_Registration">192.168.1.10:5070</Proxy_1_>
<Display_Name_1_ group="Ext_1/Subscriber_Information">201</Display_Name_1_>
<User_ID_1_ group="Ext_1/Subscriber_Information">201</User_ID_1_>
<Password_1_ group="Ext_1/Subscriber_Information">s3cret</Password_1_>
</flat-profile>
)";

TEST_F(ModelDirectories, CiscoFlatScriptOnThePbx) {
  // mac_label keeps the colons and case of the stored MAC, with .cfg appended.
  EXPECT_EQ(cisco_directory_script(Paths(), phone("cisco", "SPA504G", "00:11:aa:bb:cc:dd")),
            "#! /bin/bash\n"
            "cisco_cfg_directory=/srv/tftpboot/Cisco/SPA504G\n"
            "phone_type=SPA504G\n"
            "export mac_label=00:11:aa:bb:cc:dd.cfg\n"
            "mkdir -p $cisco_cfg_directory\n");
}

TEST_F(ModelDirectories, CiscoFlatProfileUnderTheMacAsStored) {
  pbx.settings.sipport = "5070";
  EXPECT_EQ(provision(phone("Cisco", "X7941", "0011AABBCCDD")), 0);
  // A colon-separated MAC gives a second file in the same model directory, named with the colons.
  EXPECT_EQ(provision(phone("cisco", "X7941", "00:11:aa:bb:cc:dd")), 0);
  EXPECT_EQ(provision(phone("cisco", "", "0011AABBCCDD")), 0);
  EXPECT_EQ(tftp_files(),
            (std::vector<std::string>{"Cisco/", "Cisco/0011AABBCCDD.cfg", "Cisco/X7941/",
                                      "Cisco/X7941/0011AABBCCDD.cfg", "Cisco/X7941/00:11:aa:bb:cc:dd.cfg"}));
  EXPECT_EQ(tftp("Cisco/X7941/0011AABBCCDD.cfg"), kCiscoFlatProfile);
  EXPECT_EQ(tftp("Cisco/0011AABBCCDD.cfg"), kCiscoFlatProfile);
  // Three phones mean three runs of cisco_tmp, with the script left behind by none of them.
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>(3, script_command("cisco_tmp")));
  EXPECT_FALSE(pbx.tree.exists("etc/cisco_tmp"));
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(ModelDirectories, HostileModelNamesAreRefusedWithNothingRun) {
  const std::string canary = pbx.tree.path("canary");
  for (const char* maker : {"mocet", "cisco"}) {
    // Spaces, command substitution, semicolons, a quote, and relative or absolute paths that leave
    // the model tree are all refused.
    for (const std::string& type :
         {std::string("A B"), "$(touch " + canary + ")", "`touch " + canary + "`", std::string("x;touch canary"),
          std::string("../../etc"), std::string("/srv"), std::string("a/../../b"), std::string("it's")}) {
      // A refused phone is skipped with a message and still returns 0.
      EXPECT_EQ(provision(phone(maker, type.c_str())), 0) << type;
    }
  }
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_FALSE(pbx.tree.exists("canary"));
  // The message quotes the refused phonetype as given.
  EXPECT_NE(pbx.output().find("The phonetype '../../etc' cannot name a model directory, phone skipped.\n"),
            std::string::npos);
}

TEST_F(ModelDirectories, SwitchedOffRunsNothing) {
  for (const char* maker : {"mocet", "cisco"}) {
    PhoneRecord p = phone(maker, "ModelA");
    p.en_provision = "no";
    EXPECT_EQ(provision(p), 0);
  }
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(tftp_files().empty());
  // etc keeps only asterisk/, so no script was even written.
  EXPECT_EQ(pbx.tree.list("etc"), std::vector<std::string>{"asterisk/"});
}

TEST_F(ModelDirectories, ScriptThatCannotBeCreated) {
  std::filesystem::remove_all(pbx.tree.path("etc"));
  // With etc gone, neither script can be written, yet both calls still return 0.
  EXPECT_EQ(provision(phone("mocet", "ModelA")), 0);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), 0);
  // The Mocet message names no path, while the Cisco one names its script file.
  EXPECT_EQ(pbx.output(),
            "Can not create the mocet_config directory.\nCan not create " + pbx.tree.root() + "/etc/cisco_tmp file.\n");
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(tftp_files().empty());
}

TEST_F(ModelDirectories, CommandThatFails) {
  pbx.shell.execute = false;
  // The shell runs nothing and reports a nonzero status, so directory creation counts as failed
  // and no profile is written.
  pbx.shell.fake_status = 256;
  EXPECT_EQ(provision(phone("mocet", "ModelA")), 0);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), 0);
  EXPECT_EQ(pbx.output(), "Creating directory failed!\nConfig_file is not conbined!\n");
  EXPECT_TRUE(tftp_files().empty());
}

TEST_F(ModelDirectories, ProfileThatCannotBeCreated) {
  pbx.shell.execute = false;  // the command "succeeds" but makes no directory
  // The directory was never made, so opening the profile fails and the call returns -1.
  EXPECT_EQ(provision(phone("mocet", "ModelA")), -1);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), -1);
  const std::string root = tftp_root();
  // The paths show the MAC rules: lowercased for Mocet, as stored for Cisco.
  EXPECT_EQ(pbx.output(), "cannot open " + root + "MOCET/ModelA/0011aabbccdd.xml file,please check.\n" +
                              "cannot open " + root + "Cisco/SPA504G/0011AABBCCDD.cfg file,please check.\n");
}

TEST_F(ModelDirectories, XmlIsWellFormedAndReadsBackTheExactSecret) {
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  PhoneRecord mocet = phone("mocet", "ModelA");
  PhoneRecord cisco = phone("cisco", "SPA504G");
  provision(mocet);
  provision(cisco);
  const std::string mocet_file = pbx.tree.path("srv/tftpboot/MOCET/ModelA/0011aabbccdd.xml");
  const std::string cisco_file = pbx.tree.path("srv/tftpboot/Cisco/SPA504G/0011AABBCCDD.cfg");
  EXPECT_TRUE(testing::xml_well_formed(mocet_file));
  EXPECT_TRUE(testing::xml_well_formed(cisco_file));
  // Provisioning again with the five XML-special characters overwrites the same two files.
  mocet.l1secret = cisco.l1secret = "a&b<c>\"d'e";
  provision(mocet);
  provision(cisco);
  // The parsed value must equal the secret exactly, so the escaping round-trips.
  EXPECT_EQ(testing::xml_value(mocet_file, "string(//Line_Password)"), "a&b<c>\"d'e");
  EXPECT_EQ(testing::xml_value(cisco_file, "string(//Password_1_)"), "a&b<c>\"d'e");
}

}  // namespace
}  // namespace autoprov
