// XML profiles the tool writes itself: values as XML text or attributes,
// the phone's own spellings kept.
#include <gtest/gtest.h>

#include "support/reference.h"
#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

class XmlProfiles : public testing::WriterTest {
 protected:
  // Every phone gets type "any" and a time zone that tests overwrite when it matters.
  static PhoneRecord phone(const char* manufacturer) {
    PhoneRecord p = WriterTest::phone(manufacturer, "any");
    p.timezone = "ignored";
    return p;
  }
};

TEST_F(XmlProfiles, GrandstreamEmptyValuesAndEscapedSecret) {
  PhoneRecord p = phone("grandstream");
  // The time zone is set twice; only the empty value written last reaches the profile.
  p.timezone = "TZA-8";
  p.l1label = "";
  p.timezone = "";
  p.l1secret = "a&b<c>\"d'e";
  EXPECT_EQ(provision(p), 0);
  // The secret's &, < and > are escaped while its quotes stay as text; empty values give empty
  // elements.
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

// The label is not part of an Escene profile.
TEST_F(XmlProfiles, EsceneIgnoresTheLabel) {
  PhoneRecord p = phone("escene");
  p.l1label = "other label";
  EXPECT_EQ(provision(p), 0);
  // Matches the reference, which the label change does not alter.
  EXPECT_EQ(tftp("001122aabbcc.xml"), testing::reference("profiles/escene/001122aabbcc.xml"));
}

TEST_F(XmlProfiles, EsceneEmptyValuesGiveEmptyAttributes) {
  PhoneRecord p = phone("escene");
  p.l1exten = "";
  p.l1secret = "";
  provision(p);
  // An empty extension and secret still produce their attributes, each with an empty value.
  EXPECT_NE(tftp("001122aabbcc.xml").find(R"(UserNumber="" Password="" DomainName)"), std::string::npos);
}

TEST_F(XmlProfiles, HtekProfileForAnyPhoneType) {
  // The HTEK profile is the same whether the type is "any" or empty.
  for (const char* type : {"any", ""}) {
    PhoneRecord p = phone("HTEK");
    p.phonetype = type;
    EXPECT_EQ(provision(p), 0);
    EXPECT_EQ(tftp("cfg001122aabbcc.xml"), testing::reference("profiles/htek/cfg001122aabbcc.xml")) << type;
  }
}

TEST_F(XmlProfiles, HtekLabelIsAnElementReadBackAsTyped) {
  // Skipped where xmllint is missing, since the value is read back through its XPath.
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  PhoneRecord p = phone("htek");
  p.l1label = "R&D <lab>";
  provision(p);
  // Reading the value back shows that the escaping returns exactly the typed label.
  EXPECT_EQ(testing::xml_value(tftp_path("cfg001122aabbcc.xml"), "string(//P20000)"), "R&D <lab>");
}

TEST_F(XmlProfiles, HtekEmptyLabelIsAnEmptyElementNotASelfClosingOne) {
  PhoneRecord p = phone("htek");
  p.l1label = "";
  provision(p);
  // An opening and closing tag pair, even with nothing between them.
  EXPECT_NE(tftp("cfg001122aabbcc.xml").find(R"(<P20000 para="Account1.Lable"></P20000>)"), std::string::npos);
}

}  // namespace
}  // namespace autoprov
