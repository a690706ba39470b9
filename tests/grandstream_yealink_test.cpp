#include <gtest/gtest.h>

#include <filesystem>

#include "support/writer_test.h"

namespace autoprov {
namespace {

class Writers : public testing::WriterTest {
 protected:
  static PhoneRecord phone(const char* manufacturer) {
    PhoneRecord p = WriterTest::phone(manufacturer);
    p.timezone = "TZA-8";
    return p;
  }
};

TEST_F(Writers, GrandstreamProfile) {
  pbx.settings.sipport = "5060";
  EXPECT_EQ(provision(phone("Grandstream")), 0);
  EXPECT_EQ(tftp("cfg001122aabbcc.xml"),
            R"(<?xml version="1.0" encoding="UTF-8" ?>
<gs_provision version="1">
  <config version="1">
    <P271>1</P271>
    <P270>201</P270>
    <P47>192.168.1.10:5060</P47>
    <P35>201</P35>
    <P36>201</P36>
    <P34>s3cret</P34>
    <P31>1</P31>
    <P30>192.168.1.10</P30>
    <P64>TZA-8</P64>
    <P3>Reception</P3>
  </config>
</gs_provision>
)");
  EXPECT_EQ(pbx.output(), "");
  EXPECT_TRUE(pbx.shell.commands.empty());
}

TEST_F(Writers, GrandstreamEmptyValuesAndEscapedSecret) {
  PhoneRecord p = phone("grandstream");
  p.l1label = "";
  p.timezone = "";
  p.l1secret = "a&b<c>\"d'e";
  EXPECT_EQ(provision(p), 0);
  EXPECT_EQ(tftp("cfg001122aabbcc.xml"),
            R"(<?xml version="1.0" encoding="UTF-8" ?>
<gs_provision version="1">
  <config version="1">
    <P271>1</P271>
    <P270>201</P270>
    <P47>192.168.1.10:5060</P47>
    <P35>201</P35>
    <P36>201</P36>
    <P34>a&amp;b&lt;c&gt;"d'e</P34>
    <P31>1</P31>
    <P30>192.168.1.10</P30>
    <P64></P64>
    <P3></P3>
  </config>
</gs_provision>
)");
}

TEST_F(Writers, YealinkProfile) {
  PhoneRecord p = phone("Yealink T21");
  p.l1secret = "a&b<c>\"d'e";  // key-value text takes the value as it stands
  EXPECT_EQ(provision(p), 0);
  EXPECT_EQ(tftp("001122aabbcc.cfg"),
            "#!version:1.0.0.1\n"
            "#######################################################################################\n"
            "##                           Account1 Settings                                      \n"
            "#######################################################################################\n"
            "account.1.enable = 1\n"
            "account.1.label = 201\n"
            "account.1.display_name = Reception\n"
            "account.1.auth_name = 201\n"
            "account.1.user_name = 201\n"
            "account.1.password= a&b<c>\"d'e\n"
            "account.1.sip_server_host = 192.168.1.10\n"
            "account.1.sip_server_port = 5060\n"
            "local_time.ntp_server1 = 192.168.1.10\n"
            "local_time.time_zone = +8\n");
}

TEST_F(Writers, YealinkEmptyLabelAndColonMac) {
  PhoneRecord p = phone("yealink");
  p.phonemac = "00:11:22:AA:BB:CC";
  p.l1label = "";
  pbx.settings.sipport = "5062";
  EXPECT_EQ(provision(p), 0);
  const std::string text = tftp("00:11:22:aa:.cfg");
  EXPECT_NE(text.find("\naccount.1.display_name = \n"), std::string::npos);
  EXPECT_NE(text.find("\naccount.1.sip_server_port = 5062\nlocal_time"), std::string::npos);
}

TEST_F(Writers, SwitchedOffPhonesGetNothing) {
  for (const char* off : {"no", "No", "NO", "none"}) {
    for (const char* maker : {"grandstream", "yealink"}) {
      PhoneRecord p = phone(maker);
      p.en_provision = off;
      EXPECT_EQ(provision(p), 0);
    }
  }
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(Writers, ProfileThatCannotBeCreatedIsReported) {
  std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
  EXPECT_EQ(provision(phone("grandstream")), -1);
  EXPECT_EQ(provision(phone("yealink")), -1);
  const std::string root = tftp_root();
  EXPECT_EQ(pbx.output(), "cannot open " + root + "cfg001122aabbcc.xml file,please check.\n" + "cannot open " + root +
                              "001122aabbcc.cfg file,please check.\n");
}

}  // namespace
}  // namespace autoprov
