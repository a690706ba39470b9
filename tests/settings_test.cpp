/*
 * Tests how the PBX settings are read: the SIP port from sip.conf, the LAN interface from
 * udhcpd_gui.conf, the cleanup of the port's line ending, and the IPv4 lookup of an interface. The
 * fixture writes the given text into a fake PBX tree, calls the reader on the path the tree's
 * paths give, and checks the result and what the console printed.
 */
#include "driver/settings.h"

#include <gtest/gtest.h>

#include "support/fake_pbx.h"

namespace autoprov {
namespace {

struct FileCase {
  const char* content;  // nullptr: the file does not exist
  const char* expected;
};

class SettingsFiles : public ::testing::Test {
 protected:
  // A port that does not fit comes back with a "too long: " prefix, so one string comparison
  // checks both the text and the fits flag.
  std::string sip_port(const char* content) {
    if (content) pbx.tree.write("etc/asterisk/sip.conf", content);
    const SipPort port = read_sip_port(pbx.paths.sip_conf(), pbx.console);
    return port.fits ? port.text : "too long: " + port.text;
  }
  std::string interface_name(const char* content) {
    if (content) pbx.tree.write("etc/asterisk/udhcpd_gui.conf", content);
    // The given address stands in for the kernel's answer, so any interface name can be read
    // without that device existing; the address must come back unchanged.
    const LanAddress lan = read_lan_address(pbx.paths.udhcpd_conf(), pbx.console, given_address("192.0.2.1"));
    EXPECT_EQ(lan.address, "192.0.2.1");
    return lan.interface_name;
  }
  testing::FakePbx pbx;
};

TEST_F(SettingsFiles, SipPortIsTheTextAfterTheLastColonOfTheFirstBindLine) {
  // The first udpbindaddr line decides, matched in any case and with spaces around "=", and the
  // text after its last colon is kept ("[::]:5080" gives 5080). The limit counts the line ending:
  // 18 digits plus LF is 19 and fits, 19 plus LF is 20 and does not, 17 plus CR LF fits.
  const FileCase cases[] = {
      {"[general]\nudpbindaddr=0.0.0.0:5062\nudpbindaddr=0.0.0.0:5070\n", "5062"},
      {"UDPBINDADDR = [::]:5080\r\n", "5080"},
      {"udpbindaddr=0.0.0.0:5060 ; the port\n", "5060 ; the port"},  // only the line ending goes
      {"udpbindaddr=0.0.0.0:5064", "5064"},
      {"udpbindaddr=0.0.0.0\nudpbindaddr=0.0.0.0:5070\n", "5060"},  // no colon: default
      {"bindaddr=0.0.0.0:5090\n", "5060"},
      {"", "5060"},
      {"udpbindaddr=:123456789012345678\n", "123456789012345678"},  // 19 with its line feed
      {"udpbindaddr=:1234567890123456789\n", "too long: 1234567890123456789"},
      {"udpbindaddr=:12345678901234567\r\n", "12345678901234567"},
  };
  for (const FileCase& c : cases) EXPECT_EQ(sip_port(c.content), c.expected) << c.content;
  // Neither a default nor a port that is too long writes anything here.
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(SettingsFiles, MissingSipConfIsReportedAndTheDefaultPortStays) {
  EXPECT_EQ(sip_port(nullptr), "5060");
  EXPECT_EQ(pbx.output(), "cannot open " + pbx.tree.root() + "/etc/asterisk/sip.conf file,please check.\n");
}

TEST_F(SettingsFiles, InterfaceIsTheFirstInterfaceLineNamingAnEthDevice) {
  // The keyword matches in any case with a space or tab after it; the first name that begins with
  // eth wins, and with none, eth0 stays.
  const FileCase cases[] = {
      {"start 192.168.1.100\ninterface eth1\n", "eth1"},
      {"interface br-lan\ninterface eth0.2\n", "eth0.2"},
      {"interface eth1\r\n", "eth1"},
      {"interface eth3", "eth3"},  // no line feed: the whole name stays
      {"INTERFACE\teth2\ninterface eth1\n", "eth2"},
      {"interface br-lan\n", "eth0"},
      {"opt router eth9\n", "eth0"},
  };
  for (const FileCase& c : cases) EXPECT_EQ(interface_name(c.content), c.expected) << c.content;
}

TEST_F(SettingsFiles, MissingUdhcpdConfIsReportedAndEth0Stays) {
  EXPECT_EQ(interface_name(nullptr), "eth0");
  EXPECT_EQ(pbx.output(), "cannot open " + pbx.tree.root() + "/etc/asterisk/udhcpd_gui.conf file,please check.\n");
}

TEST(SipPort, StripPortEol) {
  const std::pair<const char*, const char*> cases[] = {
      {"5060\n", "5060"}, {"5060\r\n", "5060"}, {"5060", "5060"}, {"\n", ""}, {"", ""}, {"5062 ; x\n", "5062 ; x"}};
  // A second pass must find nothing left to strip.
  for (const auto& [raw, clean] : cases) {
    std::string port = raw;
    strip_port_eol(port);
    EXPECT_EQ(port, clean);
    strip_port_eol(port);
    EXPECT_EQ(port, clean) << "cleaning twice changes nothing";
  }
}

TEST(GetLocalIp, LoopbackIs127001) { EXPECT_EQ(get_local_ip("lo"), "127.0.0.1"); }

TEST(GetLocalIp, NoSuchInterfaceGivesNothing) {
  EXPECT_EQ(get_local_ip("ethnothere"), std::nullopt);
  EXPECT_EQ(get_local_ip(""), std::nullopt);
  EXPECT_EQ(get_local_ip(std::string(40, 'e')), std::nullopt);
}

}  // namespace
}  // namespace autoprov
