#include <gtest/gtest.h>

#include <filesystem>

#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

const char kHostileSecret[] = "a&b<c>\"d'e";

class OtherBrands : public testing::WriterTest {
 protected:
  static PhoneRecord phone(const char* manufacturer) {
    PhoneRecord p = WriterTest::phone(manufacturer, "any");
    p.timezone = "ignored";
    return p;
  }
};

const char kEsceneProfile[] =
    "<all>\n"
    "<sipUsers>\n"
    "   <sipUser id=\"0\"  EnableAccount=\"1\" UserNumber=\"201\" Password=\"s3cret\" "
    "DomainName=\"192.168.1.10:5060\"/>\n"
    "</sipUsers>\n"
    "<SysTimes>\n"
    "   <systime SNTPAddress=\"192.168.1.10\" DaylightSaveingFlag=\"0\" SNTPEnableFlag=\"0\" TimeZoneType=\"20\" />\n"
    "</SysTimes>\n"
    "</all>\n";

TEST_F(OtherBrands, EsceneAndQtechGetTheSameProfile) {
  pbx.settings.sipport = "5060";
  EXPECT_EQ(provision(phone("Qtech")), 0);
  EXPECT_EQ(tftp("001122aabbcc.xml"), kEsceneProfile);
  PhoneRecord p = phone("escene");
  p.l1label = "other label";
  EXPECT_EQ(provision(p), 0);
  EXPECT_EQ(tftp("001122aabbcc.xml"), kEsceneProfile);
  EXPECT_EQ(tftp_files(), std::vector<std::string>{"001122aabbcc.xml"});
}

TEST_F(OtherBrands, EsceneEmptyValuesGiveEmptyAttributes) {
  PhoneRecord p = phone("escene");
  p.l1exten = "";
  p.l1secret = "";
  provision(p);
  EXPECT_NE(tftp("001122aabbcc.xml").find(R"(UserNumber="" Password="" DomainName)"), std::string::npos);
}

const char kAkuvoxProfile[] =
    "Config.Account1.General.Enable = 1\n"
    "\n"
    "Config.Account1.General.Label = Reception\n"
    "\n"
    "Config.Account1.General.DisplayName = 201\n"
    "\n"
    "Config.Account1.General.Username = 201\n"
    "\n"
    "Config.Account1.General.AuthName = 201\n"
    "\n"
    "Config.Account1.General.Pwd = a&b<c>\"d'e\n"
    "\n"
    "Config.Account1.Sip.Server = 192.168.1.10\n"
    "\n"
    "Config.Account1.Sip.Port = 5060\n"
    "\n"
    "Config.Settings.SNTP.Enable = 1\n"
    "\n"
    "Config.Settings.SNTP.TimeZone = +8\n"
    "\n"
    "Config.Settings.SNTP.Name = China(Beijing)\n"
    "\n"
    "Config.Settings.SNTP.NTPServer1 = 192.168.1.10\n";

TEST_F(OtherBrands, AkuvoxProfileUnderTheUpperCaseMac) {
  pbx.settings.sipport = "5060";
  PhoneRecord p = phone("Akuvox");
  p.phonemac = "001122aabbcc";
  p.l1secret = kHostileSecret;  // key-value text takes it as it stands
  EXPECT_EQ(provision(p), 0);
  EXPECT_EQ(tftp("001122AABBCC.cfg"), kAkuvoxProfile);
}

TEST_F(OtherBrands, AkuvoxMacKeepsSeparatorsInItsFirst12Characters) {
  PhoneRecord p = phone("akuvox");
  p.phonemac = "00:11:22:aa:bb:cc";
  provision(p);
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"00:11:22:AA:.cfg"}));
}

const char kHtekProfile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<hl_provision version="1">
    <mac para="Mac">001122aabbcc</mac>
    <config version="1">
        <!--Account1/Basic-->
        <P271 para="Account1.Active">1</P271>
        <P47 para="Account1.Sipserver">192.168.1.10:5060</P47>
        <P30 para="UrlOrIpAddress">192.168.1.10</P30>
        <P967 para="Account1.FailoverSipserver"/>
        <P4567 para="Account1.PreferPrimaryServer">0</P4567>
        <P48 para="Account1.OutboundProxy"/>
        <P130 para="Account1.SipTransport">0</P130>
        <P52 para="Account1.NatTraversal">2</P52>
        <P20000 para="Account1.Lable">Reception</P20000>
        <P35 para="Account1.SipUserId">201</P35>
        <P36 para="Account1.AuthenticateID">201</P36>
        <P34 para="Account1.AuthenticatePassword">s3cret</P34>
        <P3 para="Account1.DispalyName"/>
        <P103 para="Account1.DnsMode">0</P103>
        <P63 para="Account1.UserIdIsPhoneNumber">0</P63>
        <P31 para="Account1.SipRegistration">1</P31>
        <P81 para="Account1.UnregisterOnReboot">0</P81>
        <P32 para="Account1.RegisterExpiration">15</P32>
        <P109 para="Account1.OutCallWithoutReg">1</P109>
        <P40 para="Account1.LocalSipPort">5060</P40>
        <P39 para="Account1.LocalRtpPort">5004</P39>
        <P78 para="Account1.UseRandomPort">0</P78>
        <P33 para="Account1.VoiceMailId"/>
</config>
</hl_provision>
)";

TEST_F(OtherBrands, HtekProfileForAnyPhoneType) {
  pbx.settings.sipport = "5060";
  for (const char* type : {"UC912", ""}) {
    PhoneRecord p = phone("HTEK");
    p.phonetype = type;
    EXPECT_EQ(provision(p), 0);
    EXPECT_EQ(tftp("cfg001122aabbcc.xml"), kHtekProfile) << type;
  }
}

TEST_F(OtherBrands, HtekEmptyLabelIsAnEmptyElementNotASelfClosingOne) {
  PhoneRecord p = phone("htek");
  p.l1label = "";
  provision(p);
  EXPECT_NE(tftp("cfg001122aabbcc.xml").find(R"(<P20000 para="Account1.Lable"></P20000>)"), std::string::npos);
}

TEST_F(OtherBrands, SwitchedOffOrRefusedPhonesGetNothing) {
  for (const char* maker : {"escene", "Qtech", "akuvox", "htek"}) {
    PhoneRecord p = phone(maker);
    p.en_provision = "none";
    EXPECT_EQ(provision(p), 0);
  }
  EXPECT_EQ(provision(phone("htek2")), 0);
  EXPECT_TRUE(tftp_files().empty());
}

TEST_F(OtherBrands, ProfilesThatCannotBeCreatedAreReported) {
  std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
  const std::string root = tftp_root();
  for (const char* maker : {"escene", "akuvox", "htek"}) EXPECT_EQ(provision(phone(maker)), -1) << maker;
  EXPECT_EQ(pbx.output(), "cannot open " + root + "001122aabbcc.xml file,please check.\n" + "cannot open " + root +
                              "001122AABBCC.cfg file,please check.\n" + "cannot open " + root +
                              "cfg001122aabbcc.xml file,please check.\n");
}

TEST_F(OtherBrands, XmlProfilesAreWellFormedAndReadBackTheExactSecret) {
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  PhoneRecord p = phone("escene");
  provision(p);
  EXPECT_TRUE(testing::xml_well_formed(tftp_path("001122aabbcc.xml")));
  p.l1secret = kHostileSecret;
  provision(p);
  EXPECT_EQ(testing::xml_value(tftp_path("001122aabbcc.xml"), "string(//sipUser/@Password)"), kHostileSecret);

  p = phone("htek");
  provision(p);
  EXPECT_TRUE(testing::xml_well_formed(tftp_path("cfg001122aabbcc.xml")));
  p.l1secret = kHostileSecret;
  p.l1label = "R&D <lab>";
  provision(p);
  EXPECT_EQ(testing::xml_value(tftp_path("cfg001122aabbcc.xml"), "string(//P34)"), kHostileSecret);
  EXPECT_EQ(testing::xml_value(tftp_path("cfg001122aabbcc.xml"), "string(//P20000)"), "R&D <lab>");
}

}  // namespace
}  // namespace autoprov
