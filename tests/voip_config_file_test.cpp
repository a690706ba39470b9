// The VOIP CONFIG FILE profile of house-brand and Fanvil phones: the
// profile under the bare MAC, its ".cfg" copy, the house brand's time zone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "support/reference.h"
#include "support/writer_test.h"

namespace autoprov {
namespace {

// Reference text of the house-brand profile for the fixture's default phone; the Q50 run in the
// last test matches it byte for byte.
std::string house_profile() { return testing::reference("profiles/house_zone_table/001122aabbcc"); }

class VoipConfigFile : public testing::WriterTest {
 protected:
  // Each test starts from the same time zone file, so every house-brand run sees the same zone.
  VoipConfigFile() { pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n"); }
  // Defaults the type to Q50, a phone whose run still succeeds when its time zone script cannot be
  // written (see the last test).
  static PhoneRecord phone(const char* manufacturer, const char* phonetype = "Q50") {
    return WriterTest::phone(manufacturer, phonetype);
  }
};

TEST_F(VoipConfigFile, HouseBrandVoipConfigFileAndItsCopy) {
  for (const char* maker : {"talvo", "Planet", "dlink"}) {
    PhoneRecord p = phone(maker);
    p.phoneversion = "2.5";
    EXPECT_EQ(provision(p), 0) << maker;
    // The phone version sits at offset 30, right after the fixed "Version:3." prefix, so the four
    // reference characters there become "2.5".
    const std::string expected = house_profile().replace(30, 4, "2.5");
    EXPECT_EQ(tftp("001122aabbcc"), expected) << maker;
    EXPECT_EQ(tftp("001122aabbcc.cfg"), expected) << maker;
  }
  // All three makers write the same two names, so each run overwrites the last and only two files
  // remain.
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"001122aabbcc", "001122aabbcc.cfg"}));
  // The copy is made from the profile's draft into its own, both in the
  // run's drafts directory, before either is published.
  const std::string drafts = tftp_root() + "\\.autoprov-[A-Za-z0-9]{6}/";
  // The backreference makes cp copy from the very draft whose existence was just tested; the
  // target is another numbered draft.
  const std::regex copy("\\[ -f (" + drafts + "[0-9]+) \\] && cp -f \\1  " + drafts + "[0-9]+");
  const std::string sync = "chmod 700 " + pbx.tree.root() + "/etc/talvo_tmp;" + pbx.tree.root() + "/etc/talvo_tmp";
  // Three makers with two commands each: the copy, then the time zone script made owner-only and
  // run.
  ASSERT_EQ(pbx.shell.commands.size(), 6u);
  for (std::size_t i = 0; i < 6; i += 2) {
    EXPECT_TRUE(std::regex_match(pbx.shell.commands[i], copy)) << pbx.shell.commands[i];
    EXPECT_EQ(pbx.shell.commands[i + 1], sync);
  }
  // The script is removed after every run.
  EXPECT_FALSE(pbx.tree.exists("etc/talvo_tmp"));
}

// Fanvil phones keep their fixed time zone lines: no script runs, only
// the copy. Values are written as they stand.
TEST_F(VoipConfigFile, FanvilVoipConfigFileHasNoTimeZoneSync) {
  PhoneRecord p = phone("Fanvil", "X3S");
  // Characters that XML would escape; this profile is plain text, so they must appear unchanged.
  p.l1secret = "a&b<c>\"d'e";
  EXPECT_EQ(provision(p), 0);
  EXPECT_NE(tftp("001122aabbcc").find("\nSIP1 Register Pswd  :a&b<c>\"d'e\n"), std::string::npos);
  EXPECT_EQ(tftp("001122aabbcc.cfg"), tftp("001122aabbcc"));
  // One command, the copy, and nothing printed.
  EXPECT_EQ(pbx.shell.commands.size(), 1u);
  EXPECT_EQ(pbx.output(), "");
}

TEST_F(VoipConfigFile, NameLinesFallBackToTheExtension) {
  PhoneRecord p = phone("Fanvil", "X3S");
  // With both label and extension empty, the three name lines stay in the profile, each with an
  // empty value.
  p.l1label = "";
  p.l1exten = "";
  p.phoneversion = "0.1";
  provision(p);
  const std::string text = tftp("001122aabbcc");
  EXPECT_EQ(text.substr(0, 34), "<<VOIP CONFIG FILE>>Version:3.0.1\n");
  EXPECT_NE(text.find("SIP1 Phone Number  :\nSIP1 Display Name  :\nSIP1 Sip Name      :\nSIP1 Register Addr"),
            std::string::npos);
  p.l1label = "  ";  // blanks are a label
  provision(p);
  // The two blanks survive in both name lines, unlike an empty label.
  EXPECT_NE(tftp("001122aabbcc").find("SIP1 Display Name  :  \nSIP1 Sip Name      :  \n"), std::string::npos);
}

TEST_F(VoipConfigFile, ProfileThatCannotBeCreatedMeansNoCopyAndNoScript) {
  // Without the TFTP directory no profile can be opened, so each writer stops before any copy or
  // script.
  std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
  EXPECT_EQ(provision(phone("talvo", "Q59")), -1);
  EXPECT_EQ(provision(phone("Fanvil", "X3")), -1);
  EXPECT_EQ(provision(phone("planet", "Voxpanel")), -1);
  EXPECT_EQ(provision(phone("Fanvil", "Voxpanel")), -1);
  EXPECT_TRUE(pbx.shell.commands.empty());
  const std::string r = tftp_root() + "001122aabbcc";
  // One line per run; only the Fanvil Voxpanel names a ".conf" profile.
  EXPECT_EQ(pbx.output(), "cannot open " + r + " file,please check.\n" + "cannot open " + r + " file,please check.\n" +
                              "cannot open " + r + " file,please check.\n" + "cannot open " + r +
                              ".conf file,please check.\n");
}

TEST_F(VoipConfigFile, ScriptThatCannotBeCreatedFailsOnlyTheQuarterHourPhone) {
  // Without etc no script can be written: the Q59-B run fails, while the Q50 run succeeds even
  // though it prints the same line.
  std::filesystem::remove_all(pbx.tree.path("etc"));
  EXPECT_EQ(provision(phone("talvo", "Q59-B")), -1);
  EXPECT_EQ(provision(phone("talvo", "Q50")), 0);
  const std::string script = pbx.tree.root() + "/etc/talvo_tmp";
  EXPECT_EQ(pbx.output(), "Can not create " + script + " file.\nCan not create " + script + " file.\n");
  // The Q50 profile and its copy are kept, identical to the reference.
  EXPECT_EQ(tftp("001122aabbcc"), house_profile());
  EXPECT_EQ(tftp("001122aabbcc.cfg"), tftp("001122aabbcc"));
}

}  // namespace
}  // namespace autoprov
