/*
 * Exercises the house-brand writers. The talvo, Planet and dlink makers get a VOIP CONFIG FILE
 * profile under the bare MAC, a shell copy of it to a .cfg name, and a generated etc/talvo_tmp
 * script that is chmod-ed to 700, run, and gone afterwards. Fanvil gets the same file with its own
 * time zone lines and only the copy command. Voxpanel types get a key-value .conf profile for
 * static or DHCP addressing. The fixture sets TIMEZONE=-8 for every test, and failure tests check
 * what is left undone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/writer_test.h"

namespace autoprov {
namespace {

class HouseProfiles : public testing::WriterTest {
 protected:
  // The writers read the PBX time zone from this file, so every expected Time Zone line rests on
  // -8.
  HouseProfiles() { pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n"); }
  static PhoneRecord phone(const char* manufacturer, const char* phonetype = "Q50") {
    return WriterTest::phone(manufacturer, phonetype);
  }
};

// Expected bytes for label Reception, secret s3cret, phoneversion 2.5 and port 5060. The two Pswd
// lines carry one more space before the colon than the other lines, and must match exactly.
const char kHouseFile[] =
    "<<VOIP CONFIG FILE>>Version:3.2.5\n"
    "<GLOBAL CONFIG MODULE>\n"
    "SNTP Server        :192.168.1.10\n"
    "Enable SNTP        :1\n"
    "Time Zone          :56\n"
    "<SIP CONFIG MODULE>\n"
    "SIP  Port          :5060\n"
    "Reg Retry Time     :30\n"
    "--SIP Line List--  :\n"
    "SIP1 Phone Number  :201\n"
    "SIP1 Display Name  :Reception\n"
    "SIP1 Sip Name      :Reception\n"
    "SIP1 Register Addr :192.168.1.10\n"
    "SIP1 Register Port :5060\n"
    "SIP1 Register User :201\n"
    "SIP1 Register Pswd  :s3cret\n"
    "SIP1 Register TTL  :60\n"
    "SIP1 Enable Reg    :1\n"
    "SIP1 Proxy Addr    :192.168.1.10\n"
    "SIP1 Proxy Port    :5060\n"
    "SIP1 Proxy User    :201\n"
    "SIP1 Proxy Pswd     :s3cret\n"
    "<<END OF FILE>>\n";

TEST_F(HouseProfiles, HouseBrandVoipConfigFileAndItsCopy) {
  // All three makers use the same MAC, so each run overwrites the last and only two files remain.
  for (const char* maker : {"talvo", "Planet", "dlink"}) {
    PhoneRecord p = phone(maker);
    p.phoneversion = "2.5";
    pbx.settings.sipport = "5060";
    EXPECT_EQ(provision(p), 0) << maker;
    EXPECT_EQ(tftp("001122aabbcc"), kHouseFile) << maker;
    EXPECT_EQ(tftp("001122aabbcc.cfg"), kHouseFile) << maker;
  }
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"001122aabbcc", "001122aabbcc.cfg"}));
  // The copy command has two spaces before its destination; commands are compared character for
  // character.
  const std::string copy = "[ -f " + tftp_root() + "001122aabbcc ] && cp -f " + tftp_root() + "001122aabbcc  " +
                           tftp_root() + "001122aabbcc.cfg";
  const std::string sync = "chmod 700 " + pbx.tree.root() + "/etc/talvo_tmp;" + pbx.tree.root() + "/etc/talvo_tmp";
  // Each maker records its copy and then its sync, so three makers give three pairs in that order.
  EXPECT_EQ(pbx.shell.commands, (std::vector<std::string>{copy, sync, copy, sync, copy, sync}));
  // The generated script is removed once it has run.
  EXPECT_FALSE(pbx.tree.exists("etc/talvo_tmp"));
}

TEST_F(HouseProfiles, FanvilVoipConfigFileHasItsOwnTimeZoneLinesAndNoSync) {
  PhoneRecord p = phone("Fanvil", "X3S");
  p.l1label = "";
  p.l1secret = "a&b<c>\"d'e";
  // With an empty label, both name lines fall back to the extension 201. The secret goes in
  // unescaped.
  EXPECT_EQ(provision(p), 0);
  const char expected[] =
      "<<VOIP CONFIG FILE>>Version:3.1003\n"
      "<GLOBAL CONFIG MODULE>\n"
      "SNTP Server        :192.168.1.10\n"
      "Enable SNTP        :1\n"
      "Time Zone          :32\n"
      "Location           :0\n"
      "Time Zone Name     :UTC+8\n"
      "<SIP CONFIG MODULE>\n"
      "SIP  Port          :5060\n"
      "Reg Retry Time     :30\n"
      "--SIP Line List--  :\n"
      "SIP1 Phone Number  :201\n"
      "SIP1 Display Name  :201\n"
      "SIP1 Sip Name      :201\n"
      "SIP1 Register Addr :192.168.1.10\n"
      "SIP1 Register Port :5060\n"
      "SIP1 Register User :201\n"
      "SIP1 Register Pswd  :a&b<c>\"d'e\n"
      "SIP1 Register TTL  :60\n"
      "SIP1 Enable Reg    :1\n"
      "SIP1 Proxy Addr    :192.168.1.10\n"
      "SIP1 Proxy Port    :5060\n"
      "SIP1 Proxy User    :201\n"
      "SIP1 Proxy Pswd     :a&b<c>\"d'e\n"
      "<<END OF FILE>>\n";
  EXPECT_EQ(tftp("001122aabbcc"), expected);
  EXPECT_EQ(tftp("001122aabbcc.cfg"), expected);
  // This single command is the copy; Fanvil records no sync script.
  EXPECT_EQ(pbx.shell.commands.size(), 1u);
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(HouseProfiles, NameLinesFallBackToTheExtension) {
  PhoneRecord p = phone("Fanvil", "X3S");
  p.l1label = "";
  p.l1exten = "";
  p.phoneversion = "0.1";
  provision(p);
  const std::string text = tftp("001122aabbcc");
  // Version 0.1 gives "Version:3.0.1", and the header is 34 characters: 20 for the marker, 8 for
  // "Version:", 5 for the number and 1 for the newline.
  EXPECT_EQ(text.substr(0, 34), "<<VOIP CONFIG FILE>>Version:3.0.1\n");
  EXPECT_NE(text.find("SIP1 Phone Number  :\nSIP1 Display Name  :\nSIP1 Sip Name      :\nSIP1 Register Addr"),
            std::string::npos);
  // A label of two blanks is used as it stands rather than falling back to the extension.
  p.l1label = "  ";  // blanks are a label
  provision(p);
  EXPECT_NE(tftp("001122aabbcc").find("SIP1 Display Name  :  \nSIP1 Sip Name      :  \n"), std::string::npos);
}

// Static-address profile. DisplayName is the label with a P in front, and the servers and the
// address fields get values only in this mode.
const char kStaticConf[] =
    "[sipsection]\n"
    "RegistrarServerAddress 192.168.1.10 0\n"
    "OutBoundProxyAddress 192.168.1.10 0\n"
    "ProxyServerAddress 192.168.1.10 0\n"
    "Expires 60 0\n"
    "LocatingSIPServer 1 0\n"
    "Username 201 0\n"
    "Password s3cret 0\n"
    "DisplayName PReception 0\n"
    "Autoanswer 1\n"
    "\n"
    "[system]\n"
    "DHCP 0\n"
    "StaticIP 192.168.1.50\n"
    "GatewayIP 192.168.1.1\n"
    "NetMask 255.255.255.0\n";

TEST_F(HouseProfiles, VoxpanelStaticKeyValueProfileIsTheSameForBothMakers) {
  for (const char* maker : {"talvo", "Fanvil"}) {
    // Both "no" and "None" select static addressing.
    for (const char* dhcp : {"no", "None"}) {
      PhoneRecord p = phone(maker, "VOXPANEL-2");
      p.system_dhcp = dhcp;
      p.system_ip = "192.168.1.50";
      p.system_gw = "192.168.1.1";
      p.system_nm = "255.255.255.0";
      EXPECT_EQ(provision(p), 0);
      EXPECT_EQ(tftp("001122aabbcc.conf"), kStaticConf) << maker << " " << dhcp;
    }
  }
  // Voxpanel phones get only the .conf profile, with no copy and no script.
  EXPECT_EQ(tftp_files(), std::vector<std::string>{"001122aabbcc.conf"});
  EXPECT_TRUE(pbx.shell.commands.empty());
}

TEST_F(HouseProfiles, VoxpanelDhcpKeyValueProfile) {
  // An empty value, "yes" and "dhcp" all select DHCP 1. This leaves the server and address fields
  // blank and ignores system_ip, and an empty label leaves DisplayName as the bare P.
  for (const char* dhcp : {"", "yes", "dhcp"}) {
    PhoneRecord p = phone("dlink", "Voxpanel");
    p.system_dhcp = dhcp;
    p.system_ip = "ignored";
    p.l1label = "";
    EXPECT_EQ(provision(p), 0);
    EXPECT_EQ(tftp("001122aabbcc.conf"),
              "[sipsection]\n"
              "RegistrarServerAddress \n"
              "OutBoundProxyAddress \n"
              "ProxyServerAddress \n"
              "Expires 60 0\n"
              "LocatingSIPServer 1 0\n"
              "Username 201 0\n"
              "Password s3cret 0\n"
              "DisplayName P 0\n"
              "Autoanswer 1\n"
              "\n"
              "[system]\n"
              "DHCP 1\n"
              "StaticIP \n"
              "GatewayIP \n"
              "NetMask \n")
        << dhcp;
  }
}

TEST_F(HouseProfiles, SwitchedOffPhonesGetNothingAndRunNothing) {
  // "No" with a capital still switches provisioning off, for all twelve maker and type pairs.
  for (const char* maker : {"talvo", "planet", "dlink", "Fanvil"})
    for (const char* type : {"Q59", "Voxpanel", "Q50"}) {
      PhoneRecord p = phone(maker, type);
      p.en_provision = "No";
      EXPECT_EQ(provision(p), 0);
    }
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(HouseProfiles, ProfileThatCannotBeCreatedMeansNoCopyAndNoScript) {
  // Without the TFTP root no profile can be opened. The three bare-MAC profiles and the Voxpanel
  // .conf each give -1 and a line naming the file, and no copy or script command is recorded.
  std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
  EXPECT_EQ(provision(phone("talvo", "Q59")), -1);
  EXPECT_EQ(provision(phone("Fanvil", "X3")), -1);
  EXPECT_EQ(provision(phone("planet", "Voxpanel")), -1);
  EXPECT_EQ(provision(phone("Fanvil", "Voxpanel")), -1);
  EXPECT_TRUE(pbx.shell.commands.empty());
  const std::string r = tftp_root() + "001122aabbcc";
  EXPECT_EQ(pbx.output(), "cannot open " + r + " file,please check.\n" + "cannot open " + r + " file,please check.\n" +
                              "cannot open " + r + " file,please check.\n" + "cannot open " + r +
                              ".conf file,please check.\n");
}

TEST_F(HouseProfiles, ScriptThatCannotBeCreatedFailsOnlyTheQuarterHourPhone) {
  std::filesystem::remove_all(pbx.tree.path("etc"));
  // With etc gone, both phones report the script they could not create. Only Q59-B returns -1,
  // while Q50 still returns 0.
  EXPECT_EQ(provision(phone("talvo", "Q59-B")), -1);
  EXPECT_EQ(provision(phone("talvo", "Q50")), 0);
  const std::string script = pbx.tree.root() + "/etc/talvo_tmp";
  EXPECT_EQ(pbx.output(), "Can not create " + script + " file.\nCan not create " + script + " file.\n");
  // No phoneversion is set here, so the header's version tail reads as in the Fanvil test.
  // Replacing the three characters "2.5" at offset 30 of kHouseFile (20 for the marker plus 8 for
  // "Version:" plus 2 for "3.") gives Version:3.1003.
  EXPECT_EQ(tftp("001122aabbcc"), std::string(kHouseFile).replace(30, 3, "1003"));
  // The .cfg profile still matches the bare-MAC one even though the script could not be made.
  EXPECT_EQ(tftp("001122aabbcc.cfg"), tftp("001122aabbcc"));
}

}  // namespace
}  // namespace autoprov
