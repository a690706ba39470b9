/*
 * Tests phone dispatch: the mapping from manufacturer text to maker codes, the model tables that
 * choose a family by a phonetype prefix, and the en_provision switch. Provisioning through the
 * fake PBX is tested for unknown makers and for phonemac values that cannot name a file. The last
 * test plans every family's phone through one reused PhonePlan and compares each result with a
 * plan made fresh, so nothing may carry over from one phone to the next.
 */
#include <gtest/gtest.h>

#include "dispatch/auto_phone_config.h"
#include "dispatch/manufacturer.h"
#include "support/fake_pbx.h"
#include "support/phone_families.h"

namespace autoprov {
namespace {

TEST(ManufacturerCode, KeywordsInTheirOrder) {
  // Letter case does not matter, and a keyword followed by a blank and more text still matches
  // ('Yealink T21'). One followed directly by other characters ('htek2'), 'D-Link' and a bare
  // 'Lava' do not match. 'Planet' gives the talvo code and 'Qtech' gives escene.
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

TEST(ManufacturerCode, KnownManufacturersNameEveryKeywordOnce) {
  // The keywords appear in table order, with Qtech, Lava telecom and Fanvil keeping their
  // capitals.
  EXPECT_EQ(
      known_manufacturers(),
      "talvo, planet, dlink, grandstream, yealink, escene, Qtech, akuvox, mocet, cisco, htek, Lava telecom, Fanvil");
}

// A maker's model table chooses by a prefix of the phonetype, letter case
// aside; its last row takes any other phonetype.
TEST(ModelFamilies, ChosenByPrefix) {
  struct Case {
    const char* manufacturer;
    const char* phonetype;
    const Family* family;
    const char* model;
  };
  // 'Voxpane' is shorter than the Voxpanel prefix, so it falls to the planet catch-all with model
  // ''. 'Q57' does not reach 'Q57/57P', and '794' misses '7941', so each lands in its maker's last
  // row.
  const Case cases[] = {
      {"talvo", "VOXPANEL", &kHouseKeyValue, "Voxpanel"},
      {"dlink", "Voxpanel-2", &kHouseKeyValue, "Voxpanel"},
      {"planet", "Voxpane", &kHouseVoipConfig, ""},
      {"talvo", "q57/57p", &kHouseVoipConfigQuarterHours, "Q57/57P"},
      {"talvo", "Q59x", &kHouseVoipConfigQuarterHours, "Q59"},
      {"talvo", "Q57", &kHouseVoipConfig, ""},
      {"Fanvil", "voxpanel", &kFanvilKeyValue, "Voxpanel"},
      {"Fanvil", "X3S", &kFanvilVoipConfig, ""},
      {"cisco", "7941G", &kCisco79xx, "7941"},
      {"cisco", "7911g", &kCisco79xx, "7911"},
      {"cisco", "X7941", &kCiscoFlat, ""},
      {"cisco", "794", &kCiscoFlat, ""},
      {"cisco", "", &kCiscoFlat, ""},
      {"Lava telecom", "lv-2sb(-p)", &kLavaLv, "LV-2SB(-P)"},
      {"Lava telecom", "SNR-VP-56(P) desk", &kLavaSnr, "SNR-VP-56(P)"},
      {"Lava telecom", "LV-4SCG", &kLavaUnsupported, ""},
      {"yealink", "Voxpanel", &kYealink, ""},
  };
  for (const Case& c : cases) {
    // Starts as 'unset' so the test shows that of() writes the model even for a last row, where it
    // writes ''.
    std::string_view model = "unset";
    EXPECT_EQ(&find_maker(c.manufacturer)->families.of(c.phonetype, &model), c.family) << c.phonetype;
    EXPECT_EQ(model, c.model) << c.phonetype;
  }
}

// Every maker's families end in a row for any phonetype, and each has the
// writer its plan asks for; the killed run's scripts are found by name.
TEST(ModelFamilies, TablesAreWhole) {
  for (const Maker& maker : kMakers) {
    std::string_view model;
    // A phonetype that no table holds reaches each maker's last row, which reports model ''.
    const Family& any = maker.families.of("no such model \x01", &model);
    EXPECT_EQ(model, "") << maker.keyword;
    maker.families.each([](const Family& family) {
      EXPECT_NE(family.name, nullptr);
      EXPECT_NE(family.plan, nullptr) << family.name;
      // kLavaUnsupported is the only family allowed to have no writer.
      EXPECT_TRUE(family.write || &family == &kLavaUnsupported) << family.name;
    });
    EXPECT_NE(any.name, nullptr);
  }
  std::vector<std::string> scripts;
  for (const char* script : family_scripts()) scripts.emplace_back(script);
  // Four names in maker order; families with no script, such as kYealink, add nothing to this
  // list.
  EXPECT_EQ(scripts, (std::vector<std::string>{"talvo_tmp", "mocet_tmp", "cisco_tmp", "lava_tmp"}));
}

TEST(Conventions, ProvisioningSwitch) {
  PhoneRecord p;
  // 'no' in three letter cases and 'none' switch a phone off; 'yes', empty, 'n' and ' no' with a
  // leading blank leave it on.
  for (const char* v : {"no", "No", "NO", "none"}) {
    p.en_provision = v;
    EXPECT_TRUE(provisioning_off(p)) << v;
  }
  for (const char* v : {"yes", "", "n", " no"}) {
    p.en_provision = v;
    EXPECT_FALSE(provisioning_off(p)) << v;
  }
}

class Dispatch : public ::testing::Test {
 protected:
  // The phone has extension 201 but no secret or phonetype; each test sets what it needs.
  PhoneRecord phone(const char* manufacturer, const char* phonemac = "001122AABBCC") {
    PhoneRecord p;
    p.manufacturer = manufacturer;
    p.phonemac = phonemac;
    p.l1exten = "201";
    return p;
  }
  testing::FakePbx pbx;
};

TEST_F(Dispatch, UnknownManufacturerIsReportedAndSkipped) {
  // Both unknown makers return 0 and each prints a line with the fixed maker list, and nothing
  // reaches the TFTP root.
  EXPECT_EQ(pbx.provision(phone("D-Link")), 0);
  EXPECT_EQ(pbx.provision(phone("")), 0);
  EXPECT_EQ(pbx.output(),
            "Your phone manufacturer 'D-Link' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,"
            "cisco,hanlong,lava,fanvil. please check it\n"
            "Your phone manufacturer '' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,"
            "hanlong,lava,fanvil. please check it\n");
  EXPECT_TRUE(pbx.tree.list("srv/tftpboot").empty());
}

TEST_F(Dispatch, ManufacturerWithPercentSignsIsPrintedAsItStands) {
  // The manufacturer text is printed as it stands and is not read as a format string.
  pbx.provision(phone("%s%n%x"));
  EXPECT_EQ(pbx.output().substr(0, 34), "Your phone manufacturer '%s%n%x' i");
}

TEST_F(Dispatch, HostileMacIsRefusedForEveryMakerWithNothingWrittenOrRun) {
  for (const testing::Family& family : testing::kEveryFamily) {
    // Each family is given MACs that hold path parts, shell characters or only dots; every
    // provision returns 0, runs no command and writes nothing.
    for (const char* mac : {"../../etc/x", "/etc/passwd", "x;touch pwned", "$(touch pwned)", ".."}) {
      PhoneRecord p = phone(family.manufacturer, mac);
      p.phonetype = family.phonetype;
      EXPECT_EQ(pbx.provision(p), 0) << family.manufacturer << " " << mac;
    }
  }
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(pbx.tree.list("srv/tftpboot").empty());
  // etc lists only asterisk/, so no model directory was made.
  EXPECT_EQ(pbx.tree.list("etc"), std::vector<std::string>{"asterisk/"});
  const std::string out = pbx.output();
  EXPECT_NE(out.find("The phonemac '/etc/passwd' of phone '201' may only hold letters, digits, ':', '-', '.' and "
                     "'_', phone skipped.\n"),
            std::string::npos);
  EXPECT_NE(out.find("The phonemac '..' of phone '201' begins with '.', phone skipped.\n"), std::string::npos);
}

TEST_F(Dispatch, SwitchedOffPhoneWithAHostileMacIsSilent) {
  PhoneRecord p = phone("yealink", "x;y");
  // A switched-off phone is skipped before its MAC is checked, so nothing is printed.
  p.en_provision = "no";
  EXPECT_EQ(pbx.provision(p), 0);
  EXPECT_EQ(pbx.output(), "");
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
      {"akuvox", "00 11",
       "The phonemac '00 11' of phone '201' may only hold letters, digits, ':', '-', '.' and '_', phone skipped."},
      {"escene", "\xc3\xa9",
       "The phonemac '\xc3\xa9' of phone '201' may only hold letters, digits, ':', '-', '.' and '_', phone skipped."},
      // Only the first 12 characters name the file; Cisco files carry all of it.
      {"yealink", "001122AABBCC ", ""},
      {"cisco", "001122AABBCC ",
       "The phonemac '001122AABBCC ' of phone '201' may only hold letters, digits, ':', '-', '.' and '_', "
       "phone skipped."},
      {"yealink", "00:11:22:aa:bb:cc", ""},
      {"yealink", "0011.22aa.bbcc", ""},
  };
  // In the trailing-blank cases, Yealink uses only the first 12 characters and provisions the
  // phone, while Cisco uses the whole value and refuses it.
  for (const Case& c : cases) {
    PhoneRecord p = phone(c.maker, c.phonemac);
    p.l1exten = "201";
    p.phonetype = "Q50";
    // Counts files before each case: a provisioned phone must add at least one file, a refused one
    // none.
    const std::size_t files = pbx.tree.list("srv/tftpboot").size();
    EXPECT_EQ(pbx.provision(p), 0) << c.maker << " " << c.phonemac;
    const std::string out = pbx.output();
    // An empty line field means no output is expected.
    const std::string expected = *c.line ? std::string(c.line) + "\n" : "";
    EXPECT_EQ(out, expected) << c.maker << " " << c.phonemac;
    EXPECT_EQ(pbx.tree.list("srv/tftpboot").size() > files, !*c.line) << c.maker << " " << c.phonemac;
    pbx.clear_output();
  }
}

// A run plans every phone in one plan: what one phone's family named (a
// second file, a shared file, a model directory, a template read, a
// refusal) never reaches the next phone's plan.
TEST_F(Dispatch, OnePlanForAllPhonesPlansEachAsAlone) {
  // One phone per test family, then a switched-off phone, an unknown maker, a bad MAC, an
  // unsupported Lava model and a bad Mocet model, then the whole list again in reverse, so each
  // phone comes after a different one the second time.
  std::vector<PhoneRecord> phones;
  for (const testing::Family& family : testing::kEveryFamily) {
    PhoneRecord p = phone(family.manufacturer);
    p.phonetype = family.phonetype;
    phones.push_back(p);
  }
  PhoneRecord off = phone("yealink");
  off.en_provision = "no";
  PhoneRecord unsupported = phone("Lava telecom");
  unsupported.phonetype = "LV-9";
  PhoneRecord bad_model = phone("mocet");
  bad_model.phonetype = "../x";
  for (const PhoneRecord& p : {off, phone("D-Link"), phone("yealink", "x;y"), unsupported, bad_model})
    phones.push_back(p);
  const std::size_t count = phones.size();
  for (std::size_t i = 0; i < count; ++i) phones.push_back(phones[count - 1 - i]);

  // reused is passed to plan_phone for every phone, and each field is compared with plan_phone(p)
  // made from nothing.
  PhonePlan reused;
  for (const PhoneRecord& p : phones) {
    plan_phone(p, reused);
    const PhonePlan alone = plan_phone(p);
    const std::string who = p.manufacturer + " " + p.phonetype + " " + p.phonemac;
    EXPECT_EQ(reused.family, alone.family) << who;
    EXPECT_EQ(reused.switched_off, alone.switched_off) << who;
    EXPECT_EQ(reused.refusal, alone.refusal) << who;
    EXPECT_STREQ(reused.refused_key, alone.refused_key) << who;
    EXPECT_EQ(reused.profile.files, alone.profile.files) << who;
    EXPECT_EQ(reused.profile.shared, alone.profile.shared) << who;
    EXPECT_EQ(reused.profile.reported, alone.profile.reported) << who;
    EXPECT_EQ(reused.profile.model_directory, alone.profile.model_directory) << who;
    EXPECT_EQ(reused.profile.reads, alone.profile.reads) << who;
    EXPECT_EQ(reused.profile.refusal, alone.profile.refusal) << who;
    EXPECT_EQ(reused.profile.mac, alone.profile.mac) << who;
    EXPECT_EQ(reused.profile.model, alone.profile.model) << who;
  }
}

}  // namespace
}  // namespace autoprov
