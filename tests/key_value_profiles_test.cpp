// Key-value profiles: values as they stand, a MAC in the name as the
// phone asks for it, the house brand's and Fanvil's Voxpanel .conf alike.
#include <gtest/gtest.h>

#include "support/reference.h"
#include "support/writer_test.h"

namespace autoprov {
namespace {

// Holds all five characters XML escapes (&, <, >, both quotes), so a key-value profile that shows
// it unchanged proves nothing was escaped.
const char kHostileSecret[] = "a&b<c>\"d'e";

class KeyValueProfiles : public testing::WriterTest {};

TEST_F(KeyValueProfiles, YealinkTakesValuesAsTheyStand) {
  PhoneRecord p = WriterTest::phone("Yealink T21");
  p.l1secret = "a&b<c>\"d'e";  // key-value text takes the value as it stands
  EXPECT_EQ(provision(p), 0);
  // The search pins the whole line: one space after '=', the value untouched, then the server host
  // line straight after.
  EXPECT_NE(tftp("001122aabbcc.cfg").find("\naccount.1.password= a&b<c>\"d'e\naccount.1.sip_server_host"),
            std::string::npos);
}

TEST_F(KeyValueProfiles, YealinkEmptyLabelAndColonMac) {
  PhoneRecord p = WriterTest::phone("yealink");
  p.phonemac = "00:11:22:AA:BB:CC";
  p.l1label = "";
  pbx.settings.sipport = "5062";
  EXPECT_EQ(provision(p), 0);
  // The name takes the MAC's first 12 characters, lowercased: "00:11:22:AA:BB:CC" gives
  // "00:11:22:AA:" and so "00:11:22:aa:.cfg".
  const std::string text = tftp("00:11:22:aa:.cfg");
  // An empty label still writes its key, with nothing after '= '.
  EXPECT_NE(text.find("\naccount.1.display_name = \n"), std::string::npos);
  EXPECT_NE(text.find("\naccount.1.sip_server_port = 5062\nlocal_time"), std::string::npos);
}

TEST_F(KeyValueProfiles, AkuvoxProfileUnderTheUpperCaseMac) {
  PhoneRecord p = WriterTest::phone("Akuvox");
  p.phonemac = "001122aabbcc";
  p.l1secret = kHostileSecret;  // key-value text takes it as it stands
  EXPECT_EQ(provision(p), 0);
  EXPECT_NE(tftp("001122AABBCC.cfg").find("\nConfig.Account1.General.Pwd = a&b<c>\"d'e\n\n"), std::string::npos);
}

TEST_F(KeyValueProfiles, AkuvoxMacKeepsSeparatorsInItsFirst12Characters) {
  PhoneRecord p = WriterTest::phone("akuvox");
  p.phonemac = "00:11:22:aa:bb:cc";
  provision(p);
  // Akuvox uppercases those 12 characters instead: "00:11:22:aa:bb:cc" yields "00:11:22:AA:.cfg"
  // as the sole file.
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"00:11:22:AA:.cfg"}));
}

TEST_F(KeyValueProfiles, VoxpanelStaticKeyValueProfileIsTheSameForBothMakers) {
  // Two makers by two non-DHCP spellings: each of the four runs must match the one static
  // reference byte for byte.
  for (const char* maker : {"talvo", "Fanvil"}) {
    for (const char* dhcp : {"no", "None"}) {
      PhoneRecord p = WriterTest::phone(maker, "VOXPANEL-2");
      p.system_dhcp = dhcp;
      p.system_ip = "192.168.1.50";
      p.system_gw = "192.168.1.1";
      p.system_nm = "255.255.255.0";
      EXPECT_EQ(provision(p), 0);
      EXPECT_EQ(tftp("001122aabbcc.conf"), testing::reference("profiles/voxpanel_static/001122aabbcc.conf"))
          << maker << " " << dhcp;
    }
  }
  // Every run wrote the same name, so one file remains, and a static profile runs no shell
  // command.
  EXPECT_EQ(tftp_files(), std::vector<std::string>{"001122aabbcc.conf"});
  EXPECT_TRUE(pbx.shell.commands.empty());
}

TEST_F(KeyValueProfiles, VoxpanelDhcpKeyValueProfile) {
  for (const char* dhcp : {"", "yes", "dhcp"}) {
    PhoneRecord p = WriterTest::phone("dlink", "Voxpanel");
    p.system_dhcp = dhcp;
    p.system_ip = "ignored";
    p.l1label = "";
    EXPECT_EQ(provision(p), 0);
    std::string expected = testing::reference("profiles/voxpanel/001122aabbcc.conf");
    // The reference holds "Reception" right after a "P"; with l1label empty, "PReception" (10
    // characters) shrinks to "P".
    expected.replace(expected.find("PReception"), 10, "P");
    EXPECT_EQ(tftp("001122aabbcc.conf"), expected) << dhcp;
  }
}

}  // namespace
}  // namespace autoprov
