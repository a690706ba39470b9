/*
 * Tests provisioning of Lava telecom phones, split by model. SNR-VP models get their account block
 * written to <mac>.conf with no shell command. LV models get a template from
 * etc/asterisk/autoPro_cfg/lava/ copied to cfg<mac>.xml and patched by a generated etc/lava_tmp
 * script, which is run as "chmod 700 script;script" and removed afterwards. The fixture installs
 * the PBX files, templates included, before each test. A refused model prints its refusal and
 * returns 0; a failed phone prints one message and returns -1.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "profiles/scripts.h"
#include "support/reference.h"
#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

// Installing the PBX files puts the LV templates under templates before each test; phone() fixes
// the maker, and lv_profile() reads the profile named from the default MAC 001122aabbcc.
class Lava : public testing::WriterTest {
 protected:
  Lava() { pbx.install_pbx_files(); }
  static PhoneRecord phone(const char* phonetype) { return WriterTest::phone("Lava telecom", phonetype); }
  std::string lv_profile() { return tftp("cfg001122aabbcc.xml"); }
  std::string lv_profile_path() { return tftp_path("cfg001122aabbcc.xml"); }
  const std::string templates = "etc/asterisk/autoPro_cfg/lava/";
};

TEST_F(Lava, ModelTable) {
  struct Case {
    const char* phonetype;
    const char* outcome;  // "snr", the LV template copied, or "refused"
  };
  // Matching ignores case and allows trailing text ("lv-2sb(-p)", "LV-4SC(-P)x", "SNR-VP-56(P)
  // desk"), but a name cut short ("SNR-VP-5", "LV-2SB", "LV-4SCG") or an empty one is refused.
  const Case cases[] = {
      {"SNR-VP-51(P)", "snr"},      {"snr-vp-53(p)", "snr"},       {"SNR-VP-56(P) desk", "snr"},
      {"SNR-VP-5", "refused"},      {"LV-2SB", "refused"},         {"lv-2sb(-p)", "LV-2SB(-P)"},
      {"LV-3SC(-P)", "LV-3SC(-P)"}, {"LV-4SC(-P)x", "LV-4SC(-P)"}, {"LV-3SCG-P", "LV-3SCG-P"},
      {"lv-4scg-p", "LV-4SCG-P"},   {"LV-4SCG", "refused"},        {"", "refused"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty srv/tftpboot with the publisher reset, so tftp_files() lists
    // only this case's files.
    pbx.publisher.abandon();
    std::filesystem::remove_all(pbx.tree.path("srv/tftpboot"));
    pbx.tree.mkdir("srv/tftpboot");
    // Output accumulates across cases; remembering its length lets the case compare just what it
    // printed.
    const std::size_t printed = pbx.output().size();
    EXPECT_EQ(provision(phone(c.phonetype)), 0) << c.phonetype;
    const std::string said = pbx.output().substr(printed);
    if (std::string(c.outcome) == "refused") {
      EXPECT_EQ(said, "Sorry,the phone type you selected is not supported!\n") << c.phonetype;
      EXPECT_TRUE(tftp_files().empty()) << c.phonetype;
    } else if (std::string(c.outcome) == "snr") {
      EXPECT_EQ(tftp_files(), std::vector<std::string>{"001122aabbcc.conf"}) << c.phonetype;
    } else {
      // Each LV template carries an XML comment with its model name, which shows which template
      // was copied.
      EXPECT_NE(lv_profile().find(std::string("<!--") + c.outcome + "-->"), std::string::npos) << c.phonetype;
    }
  }
}

TEST_F(Lava, SnrProfileIsTheAccountBlockAlone) {
  EXPECT_EQ(provision(phone("SNR-VP-53(P)")), 0);
  EXPECT_EQ(pbx.tree.read("srv/tftpboot/001122aabbcc.conf"), testing::reference("profiles/lava_snr/001122aabbcc.conf"));
  EXPECT_TRUE(pbx.shell.commands.empty());
}

TEST_F(Lava, LvProfileIsThePatchedTemplate) {
  EXPECT_EQ(provision(phone("LV-3SCG-P")), 0);
  std::string expected = testing::reference("profiles/lava_lv/cfg001122aabbcc.xml");
  // The reference was made from LV-2SB(-P); swapping its 10-character model marker for LV-3SCG-P
  // gives this model's expected text.
  expected.replace(expected.find("LV-2SB(-P)"), 10, "LV-3SCG-P");
  EXPECT_EQ(lv_profile(), expected);
  const std::string script = pbx.tree.root() + "/etc/lava_tmp";
  // One command makes the script executable and runs it; afterwards the script is deleted and
  // nothing is printed.
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>{"chmod 700 " + script + ";" + script});
  EXPECT_FALSE(pbx.tree.exists("etc/lava_tmp"));
  EXPECT_EQ(pbx.output(), "");
}

// A profile that lacks one of the account lines is not the phone's account:
// the script stops there, and nothing of it is left for the phone to fetch.
TEST_F(Lava, IncompleteWorkLeavesNoProfileAndSaysSo) {
  std::string text = testing::reference("templates/LV-2SB(-P)");
  // Cuts the whole Account1.DispalyName line, newline included, out of the LV-2SB(-P) template,
  // while LV-4SC(-P) loses its template outright.
  text.erase(text.find("        <P3 para"), std::string("        <P3 para=\"Account1.DispalyName\"/>\n").size());
  pbx.tree.write(templates + "LV-2SB(-P)", text);
  std::filesystem::remove(pbx.tree.path(templates + "LV-4SC(-P)"));
  for (const char* model : {"LV-2SB(-P)", "LV-4SC(-P)"}) EXPECT_EQ(provision(phone(model)), -1) << model;
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_EQ(pbx.output(), "Can not creat the config file.\nCan not creat the config file.\n");
  EXPECT_FALSE(pbx.tree.exists("etc/lava_tmp"));
}

// A FIFO, a device or a directory where the template belongs is a missing
// template: no script runs (nothing waits on it), that phone only.
TEST_F(Lava, TemplateThatIsNoRegularFileIsMissing) {
  const std::string fifo = pbx.tree.path(templates + "LV-2SB(-P)");
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::filesystem::remove(pbx.tree.path(templates + "LV-3SC(-P)"));
  // A symlink to /dev/zero reaches a device, so it too counts as a missing template.
  std::filesystem::create_symlink("/dev/zero", pbx.tree.path(templates + "LV-3SC(-P)"));
  std::filesystem::remove(pbx.tree.path(templates + "LV-4SC(-P)"));
  pbx.tree.mkdir(templates + "LV-4SC(-P)");
  for (const char* model : {"LV-2SB(-P)", "LV-3SC(-P)", "LV-4SC(-P)"}) EXPECT_EQ(provision(phone(model)), -1) << model;
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_EQ(provision(phone("LV-3SCG-P")), 0);
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"cfg001122aabbcc.xml"}));
  EXPECT_EQ(pbx.output(),
            "Can not creat the config file.\nCan not creat the config file.\nCan not creat the config file.\n");
}

// Template lines are matched as plain text, whatever they hold.
TEST_F(Lava, TemplateLinesWithPatternCharactersArePatched) {
  const std::string odd = "        <P34 para=\"Account1.AuthenticatePassword\">*[.^$\\#&/]</P34>\n";
  std::string text = testing::reference("templates/LV-2SB(-P)");
  const std::size_t at = text.find("        <P34 para");
  // The length runs from at through the newline, so the whole P34 line is swapped for odd.
  text.replace(at, text.find('\n', at) + 1 - at, odd);
  pbx.tree.write(templates + "LV-2SB(-P)", text);
  EXPECT_EQ(provision(phone("LV-2SB(-P)")), 0);
  EXPECT_EQ(pbx.output(), "");
  EXPECT_NE(lv_profile().find("        <P34 para=\"Account1.AuthenticatePassword\">s3cret</P34>\n"), std::string::npos);
}

TEST_F(Lava, ValuesReachTheProfileExactlyAsTyped) {
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  PhoneRecord p = phone("LV-2SB(-P)");
  p.l1secret = "a'b#c&d\\e";
  p.l1label = "Lab \"R&D\" <1> 100%";
  p.l1exten = "2'0#1";
  pbx.settings.sipport = "5060 ; a&b";
  EXPECT_EQ(provision(p), 0);
  EXPECT_TRUE(testing::xml_well_formed(lv_profile_path()));
  EXPECT_EQ(testing::xml_value(lv_profile_path(), "string(//P34)"), "a'b#c&d\\e");
  EXPECT_EQ(testing::xml_value(lv_profile_path(), "string(//P3)"), "Lab \"R&D\" <1> 100%");
  EXPECT_EQ(testing::xml_value(lv_profile_path(), "string(//P35)"), "2'0#1");
  // P47 joins the PBX address and sipport with a colon, with the port text kept as typed.
  EXPECT_EQ(testing::xml_value(lv_profile_path(), "string(//P47)"), "192.168.1.10:5060 ; a&b");
  // In the raw text & becomes &amp;, while the quote, # and backslash stay literal.
  EXPECT_NE(lv_profile().find("        <P34 para=\"Account1.AuthenticatePassword\">a'b#c&amp;d\\e</P34>\n"),
            std::string::npos);
}

TEST_F(Lava, HostileValuesRunNothing) {
  const std::string canary = pbx.tree.path("canary");
  // Quote breaking, $( ), backticks and a double-quoted substitution: none of them may create the
  // canary file, and each must land in P3 verbatim.
  for (const std::string& value : {"'; touch " + canary + "; echo '", "$(touch " + canary + ")",
                                   "`touch " + canary + "`", "x' \"$(touch " + canary + ")\" '"}) {
    PhoneRecord p = phone("LV-2SB(-P)");
    p.l1secret = p.l1label = p.l1exten = value;
    EXPECT_EQ(provision(p), 0);
    EXPECT_FALSE(pbx.tree.exists("canary")) << value;
    EXPECT_NE(lv_profile().find(">" + value + "</P3>"), std::string::npos) << value;
  }
}

TEST_F(Lava, ScriptOnThePbx) {
  pbx.settings.sipport = "5060";
  // The script patches the profile's draft; shown here for the final name.
  const std::string target = "/srv/tftpboot/cfg001122aabbcc.xml";
  // With default Paths() the script names the real /etc and /srv locations, matching the stored
  // reference.
  EXPECT_EQ(lava_patch_script(Paths(), "LV-2SB(-P)", target, phone("LV-2SB(-P)"), pbx.settings),
            testing::reference("scripts/lava_tmp.LV-2SB(-P).001122aabbcc"));
  EXPECT_NE(lava_patch_script(Paths(), "LV-3SCG-P", target, phone("LV-3SCG-P"), pbx.settings)
                .find("\ncp /etc/asterisk/autoPro_cfg/lava/LV-3SCG-P /srv/tftpboot/cfg001122aabbcc.xml\n"),
            std::string::npos);
}

TEST_F(Lava, Failures) {
  PhoneRecord off = phone("unsupported");
  // With provisioning switched off, even an unsupported type is silent and returns 0.
  off.en_provision = "no";
  EXPECT_EQ(provision(off), 0);
  EXPECT_EQ(pbx.output(), "");

  pbx.shell.execute = false;
  // The shell runs nothing and reports a nonzero status, so the patch step counts as failed.
  pbx.shell.fake_status = 256;
  EXPECT_EQ(provision(phone("LV-2SB(-P)")), -1);
  EXPECT_EQ(pbx.output(), "Can not creat the config file.\n");

  pbx.clear_output();
  // Without etc, the lava_tmp script cannot be written.
  std::filesystem::remove_all(pbx.tree.path("etc"));
  EXPECT_EQ(provision(phone("LV-2SB(-P)")), -1);
  pbx.publisher.abandon();
  // Without srv, neither the LV copy nor the SNR .conf has anywhere to go; the messages below come
  // from these three calls in order.
  std::filesystem::remove_all(pbx.tree.path("srv"));
  EXPECT_EQ(provision(phone("LV-2SB(-P)")), -1);  // no room for its copy
  EXPECT_EQ(provision(phone("SNR-VP-53(P)")), -1);
  EXPECT_EQ(pbx.output(), "Can not creat the lava_tmp script.\nCan not creat the config file.\ncannot open " +
                              pbx.tree.root() + "/srv/tftpboot/001122aabbcc.conf file,please check.\n");
  EXPECT_FALSE(pbx.tree.exists("srv"));
}

}  // namespace
}  // namespace autoprov
