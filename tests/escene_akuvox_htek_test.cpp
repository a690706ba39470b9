/*
 * Exercises the Escene, Akuvox and Htek writers through the WriterTest fixture. Each test edits
 * one field of a standard phone record and provisions it. It then checks the file read back from
 * the TFTP root, either against stored reference bytes or by searching for an exact fragment.
 */
#include <gtest/gtest.h>

#include "support/reference.h"
#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

// Holds all five XML special characters, so any escaping, or lack of it, shows in the written
// bytes.
const char kHostileSecret[] = "a&b<c>\"d'e";

class OtherBrands : public testing::WriterTest {
 protected:
  static PhoneRecord phone(const char* manufacturer) {
    PhoneRecord p = WriterTest::phone(manufacturer, "any");
    p.timezone = "ignored";
    return p;
  }
};

// The label is not part of an Escene profile.
TEST_F(OtherBrands, EsceneIgnoresTheLabel) {
  PhoneRecord p = phone("escene");
  p.l1label = "other label";
  EXPECT_EQ(provision(p), 0);
  EXPECT_EQ(tftp("001122aabbcc.xml"), testing::reference("profiles/escene/001122aabbcc.xml"));
}

TEST_F(OtherBrands, EsceneEmptyValuesGiveEmptyAttributes) {
  PhoneRecord p = phone("escene");
  p.l1exten = "";
  p.l1secret = "";
  provision(p);
  EXPECT_NE(tftp("001122aabbcc.xml").find(R"(UserNumber="" Password="" DomainName)"), std::string::npos);
}

TEST_F(OtherBrands, AkuvoxProfileUnderTheUpperCaseMac) {
  PhoneRecord p = phone("Akuvox");
  p.phonemac = "001122aabbcc";
  p.l1secret = kHostileSecret;  // key-value text takes it as it stands
  EXPECT_EQ(provision(p), 0);
  // The file is named by the upper-cased MAC, so 001122aabbcc gives 001122AABBCC.cfg. The secret
  // follows " = " unescaped.
  EXPECT_NE(tftp("001122AABBCC.cfg").find("\nConfig.Account1.General.Pwd = a&b<c>\"d'e\n\n"), std::string::npos);
}

TEST_F(OtherBrands, AkuvoxMacKeepsSeparatorsInItsFirst12Characters) {
  PhoneRecord p = phone("akuvox");
  p.phonemac = "00:11:22:aa:bb:cc";
  provision(p);
  // Only the first 12 characters are kept before upper-casing: 00:11:22:aa:bb:cc cuts to
  // 00:11:22:aa:, giving 00:11:22:AA:.cfg as the only file.
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"00:11:22:AA:.cfg"}));
}

TEST_F(OtherBrands, HtekProfileForAnyPhoneType) {
  // An empty phone type must give the same reference profile as "any".
  for (const char* type : {"any", ""}) {
    PhoneRecord p = phone("HTEK");
    p.phonetype = type;
    EXPECT_EQ(provision(p), 0);
    EXPECT_EQ(tftp("cfg001122aabbcc.xml"), testing::reference("profiles/htek/cfg001122aabbcc.xml")) << type;
  }
}

TEST_F(OtherBrands, HtekLabelIsAnElementReadBackAsTyped) {
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  PhoneRecord p = phone("htek");
  p.l1label = "R&D <lab>";
  provision(p);
  // XPath string() yields the text a parser decodes, so the escaped & and < must come back exactly
  // as typed.
  EXPECT_EQ(testing::xml_value(tftp_path("cfg001122aabbcc.xml"), "string(//P20000)"), "R&D <lab>");
}

TEST_F(OtherBrands, HtekEmptyLabelIsAnEmptyElementNotASelfClosingOne) {
  PhoneRecord p = phone("htek");
  p.l1label = "";
  provision(p);
  EXPECT_NE(tftp("cfg001122aabbcc.xml").find(R"(<P20000 para="Account1.Lable"></P20000>)"), std::string::npos);
}

}  // namespace
}  // namespace autoprov
