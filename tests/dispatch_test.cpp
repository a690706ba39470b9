#include <gtest/gtest.h>

#include "dispatch/auto_phone_config.h"
#include "dispatch/conventions.h"
#include "dispatch/manufacturer.h"
#include "dispatch/value_rules.h"
#include "support/recording_shell.h"

namespace autoprov {
namespace {

TEST(ManufacturerCode, KeywordsInTheirOrder) {
  const std::pair<const char*, int> cases[] = {
      {"talvo", MAKER_TALVO},
      {"TALVO", MAKER_TALVO},
      {"Planet", MAKER_TALVO},
      {"dlink", MAKER_DLINK},
      {"D-Link", MAKER_UNKNOWN},
      {"Grandstream GXP", MAKER_GRANDSTREAM},
      {"Yealink T21", MAKER_YEALINK},
      {"Qtech", MAKER_ESCENE},
      {"escene", MAKER_ESCENE},
      {"Akuvox", MAKER_AKUVOX},
      {"MOCET", MAKER_MOCET},
      {"cisco", MAKER_CISCO},
      {"Htek", MAKER_HTEK},
      {"HTEK", MAKER_HTEK},
      {"htek2", MAKER_UNKNOWN},
      {"lava telecom", MAKER_LAVA},
      {"Lava", MAKER_UNKNOWN},
      {"fanvil X3", MAKER_FANVIL},
      {"", MAKER_UNKNOWN},
      {"snom", MAKER_UNKNOWN},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(manufacturer_code(text), code) << text;
}

TEST(ModelFamilies, VoxpanelAndCisco79xxArePrefixes) {
  EXPECT_TRUE(is_voxpanel("VOXPANEL"));
  EXPECT_TRUE(is_voxpanel("Voxpanel-2"));
  EXPECT_FALSE(is_voxpanel("Voxpane"));
  for (const char* t : {"7945", "7941G", "7942", "7911g"}) EXPECT_TRUE(is_cisco_79xx(t)) << t;
  for (const char* t : {"X7941", "7912", "794", ""}) EXPECT_FALSE(is_cisco_79xx(t)) << t;
}

TEST(Conventions, ProvisioningSwitch) {
  PhoneRecord p;
  for (const char* v : {"no", "No", "NO", "none"}) {
    p.en_provision = v;
    EXPECT_TRUE(provisioning_off(p)) << v;
  }
  for (const char* v : {"yes", "", "n", " no"}) {
    p.en_provision = v;
    EXPECT_FALSE(provisioning_off(p)) << v;
  }
}

TEST(Conventions, MacForms) {
  EXPECT_EQ(normalize_mac("001122AABBCC99"), "001122aabbcc");
  EXPECT_EQ(normalize_mac("00:11:22:AA:BB:CC"), "00:11:22:aa:");
  EXPECT_EQ(normalize_mac("AbC"), "abc");
  EXPECT_EQ(normalize_mac(""), "");
  EXPECT_EQ(upper_mac("00:11:22:aa:bb:cc"), "00:11:22:AA:");
  EXPECT_EQ(upper_mac("001122aabbcc"), "001122AABBCC");
}

TEST(Conventions, StripPortEol) {
  const std::pair<const char*, const char*> cases[] = {
      {"5060\n", "5060"}, {"5060\r\n", "5060"}, {"5060", "5060"}, {"\n", ""}, {"", ""}, {"5062 ; x\n", "5062 ; x"}};
  for (const auto& [raw, clean] : cases) {
    std::string port = raw;
    strip_port_eol(port);
    EXPECT_EQ(port, clean);
    strip_port_eol(port);
    EXPECT_EQ(port, clean) << "cleaning twice changes nothing";
  }
}

TEST(ValueRules, MacInPath) {
  EXPECT_EQ(mac_in_path(false, "001122AABBCC; x"), "001122AABBCC");
  EXPECT_EQ(mac_in_path(true, "001122AABBCC; x"), "001122AABBCC; x");
}

TEST(ValueRules, ModelDirectories) {
  for (const char* t : {"ModelA", "Series/A", "SPA-504G", "v1.2_x+y:z", ""})
    EXPECT_TRUE(model_dir_is_acceptable(t)) << t;
  for (const char* t : {"/etc", "..", "../x", "a/../../b", "a/..", "A B", "a;b", "$(x)", "a'b", "a\\b", "a&b"})
    EXPECT_FALSE(model_dir_is_acceptable(t)) << t;
}

TEST(ValueRules, XmlEscaping) {
  EXPECT_EQ(xml_text("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;\"d'e");
  EXPECT_EQ(xml_attr("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;&quot;d'e");
  EXPECT_EQ(xml_text("plain 201"), "plain 201");
}

class Dispatch : public ::testing::Test {
 protected:
  PhoneRecord phone(const char* manufacturer, const char* phonemac = "001122AABBCC") {
    PhoneRecord p;
    p.manufacturer = manufacturer;
    p.phonemac = phonemac;
    p.l1exten = "201";
    return p;
  }
  testing::Site site;
};

TEST_F(Dispatch, UnknownManufacturerIsReportedAndSkipped) {
  EXPECT_EQ(auto_phone_config(phone("D-Link"), site.provisioner), 0);
  EXPECT_EQ(auto_phone_config(phone(""), site.provisioner), 0);
  EXPECT_EQ(site.output(),
            "Your phone manufacturer 'D-Link' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,"
            "cisco,hanlong,lava,fanvil. please check it\n"
            "Your phone manufacturer '' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,"
            "hanlong,lava,fanvil. please check it\n");
  EXPECT_TRUE(site.tree.list("srv/tftpboot").empty());
}

TEST_F(Dispatch, ManufacturerWithPercentSignsIsPrintedAsItStands) {
  auto_phone_config(phone("%s%n%x"), site.provisioner);
  EXPECT_EQ(site.output().substr(0, 34), "Your phone manufacturer '%s%n%x' i");
}

TEST_F(Dispatch, HostileMacIsRefusedForEveryMakerWithNothingWrittenOrRun) {
  for (const char* maker : {"talvo", "dlink", "grandstream", "yealink", "escene", "akuvox", "mocet", "cisco", "htek",
                            "Lava telecom", "Fanvil"}) {
    for (const char* mac : {"../../etc/x", "/etc/passwd", "x;touch pwned", "$(touch pwned)", ".."}) {
      PhoneRecord p = phone(maker, mac);
      p.phonetype = "ModelA";
      EXPECT_EQ(auto_phone_config(p, site.provisioner), 0) << maker << " " << mac;
    }
  }
  EXPECT_TRUE(site.shell.commands.empty());
  EXPECT_TRUE(site.tree.list("srv/tftpboot").empty());
  EXPECT_EQ(site.tree.list("etc"), std::vector<std::string>{"asterisk/"});
  const std::string out = site.output();
  EXPECT_NE(out.find("The phonemac '/etc/passwd' may only hold letters, digits, ':', '-', '.' and '_', phone "
                     "skipped.\n"),
            std::string::npos);
  EXPECT_NE(out.find("The phonemac '..' of phone '201' begins with '.', phone skipped.\n"), std::string::npos);
}

TEST_F(Dispatch, SwitchedOffPhoneWithAHostileMacIsSilent) {
  PhoneRecord p = phone("yealink", "x;y");
  p.en_provision = "no";
  EXPECT_EQ(auto_phone_config(p, site.provisioner), 0);
  EXPECT_EQ(site.output(), "");
}

TEST_F(Dispatch, TemporaryScriptIsOwnerOnlyRunByOneCommandAndRemoved) {
  const std::string path = site.paths.script("test_tmp");
  const std::string script = "#! /bin/bash\nstat -c %a " + path + "\necho ran\n";
  EXPECT_EQ(run_temporary_script(site.provisioner, path, script), ScriptRun::succeeded);
  EXPECT_EQ(site.shell.commands, std::vector<std::string>{"chmod 700 " + path + ";" + path});
  EXPECT_EQ(site.output(), "700\nran\n");
  EXPECT_FALSE(site.tree.exists("etc/test_tmp"));
}

TEST_F(Dispatch, TemporaryScriptOutcomeIsTheScriptsOwn) {
  const std::string path = site.paths.script("t");
  EXPECT_EQ(run_temporary_script(site.provisioner, path, "#! /bin/bash\nfalse\ntrue\n"), ScriptRun::succeeded);
  EXPECT_EQ(run_temporary_script(site.provisioner, path, "#! /bin/bash\ntrue\nexit 3\n"), ScriptRun::failed);
  // Removing itself first does not make a failing script a success.
  EXPECT_EQ(run_temporary_script(site.provisioner, path, "#! /bin/bash\nrm -f " + path + "\nexit 1\n"),
            ScriptRun::failed);
  EXPECT_FALSE(site.tree.exists("etc/t"));
  EXPECT_EQ(run_temporary_script(site.provisioner, site.tree.path("no/such/dir/t"), "#! /bin/bash\n"),
            ScriptRun::not_created);
  EXPECT_EQ(site.shell.commands.size(), 3u);
}

TEST_F(Dispatch, TemporaryScriptThatCannotBeRemovedIsReported) {
  const std::string path = site.paths.script("t");
  EXPECT_EQ(run_temporary_script(site.provisioner, path, "#! /bin/bash\nrm -f $0; mkdir $0; touch $0/x\n"),
            ScriptRun::succeeded);
  EXPECT_EQ(site.output(), "cannot remove " + path + " file,please check.\n");
}

TEST_F(Dispatch, TemporaryScriptThatCannotBeWrittenWholeIsNeverRun) {
  const std::string path = site.paths.script("t");
  const std::string script = "#! /bin/bash\ntouch " + site.tree.path("ran") + "\n#" + std::string(4096, 'x') + "\n";
  {
    const testing::FileSizeLimit full(64);
    EXPECT_EQ(run_temporary_script(site.provisioner, path, script), ScriptRun::not_created);
  }
  EXPECT_TRUE(site.shell.commands.empty());
  EXPECT_FALSE(site.tree.exists("etc/t"));
  EXPECT_FALSE(site.tree.exists("ran"));
}

TEST_F(Dispatch, MacThatCannotNameThePhonesOwnFileIsRefused) {
  struct Case {
    const char* maker;
    const char* phonemac;
    const char* line;  // "" when the phone is provisioned
  };
  const Case cases[] = {
      {"grandstream", "", "The phone '201' has no phonemac, phone skipped."},
      {"htek", "", "The phone '201' has no phonemac, phone skipped."},
      {"yealink", ".old", "The phonemac '.old' of phone '201' begins with '.', phone skipped."},
      {"cisco", "..", "The phonemac '..' of phone '201' begins with '.', phone skipped."},
      {"talvo", ".", "The phonemac '.' of phone '201' begins with '.', phone skipped."},
      {"akuvox", "00 11", "The phonemac '00 11' may only hold letters, digits, ':', '-', '.' and '_', phone skipped."},
      {"escene", "\xc3\xa9",
       "The phonemac '\xc3\xa9' may only hold letters, digits, ':', '-', '.' and '_', phone skipped."},
      // Only the first 12 characters name the file; Cisco files carry all of it.
      {"yealink", "001122AABBCC ", ""},
      {"cisco", "001122AABBCC ",
       "The phonemac '001122AABBCC ' may only hold letters, digits, ':', '-', '.' and '_', "
       "phone skipped."},
      {"yealink", "00:11:22:aa:bb:cc", ""},
      {"yealink", "0011.22aa.bbcc", ""},
  };
  for (const Case& c : cases) {
    PhoneRecord p = phone(c.maker, c.phonemac);
    p.l1exten = "201";
    p.phonetype = "Q50";
    const std::size_t files = site.tree.list("srv/tftpboot").size();
    EXPECT_EQ(auto_phone_config(p, site.provisioner), 0) << c.maker << " " << c.phonemac;
    const std::string out = site.output();
    const std::string expected = *c.line ? std::string(c.line) + "\n" : "";
    EXPECT_EQ(out, expected) << c.maker << " " << c.phonemac;
    EXPECT_EQ(site.tree.list("srv/tftpboot").size() > files, !*c.line) << c.maker << " " << c.phonemac;
    site.clear_output();
  }
}

}  // namespace
}  // namespace autoprov
