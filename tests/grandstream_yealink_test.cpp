/*
 * Exercises the Grandstream and Yealink writers. Grandstream's XML escapes &, < and > in element
 * text, keeps quotes as typed and writes empty values as empty elements. Yealink's key-value text
 * takes values as they stand.
 */
#include <gtest/gtest.h>

#include "support/writer_test.h"

namespace autoprov {
namespace {

class Writers : public testing::WriterTest {
 protected:
  static PhoneRecord phone(const char* manufacturer) {
    PhoneRecord p = WriterTest::phone(manufacturer);
    p.timezone = "TZA-8";
    return p;
  }
};

TEST_F(Writers, GrandstreamEmptyValuesAndEscapedSecret) {
  PhoneRecord p = phone("grandstream");
  p.l1label = "";
  p.timezone = "";
  p.l1secret = "a&b<c>\"d'e";
  EXPECT_EQ(provision(p), 0);
  // Element text needs only &, < and > escaped, so the quotes in P34 stay literal. The emptied
  // label and time zone leave two empty elements.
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

TEST_F(Writers, YealinkTakesValuesAsTheyStand) {
  PhoneRecord p = phone("Yealink T21");
  p.l1secret = "a&b<c>\"d'e";  // key-value text takes the value as it stands
  EXPECT_EQ(provision(p), 0);
  EXPECT_NE(tftp("001122aabbcc.cfg").find("\naccount.1.password= a&b<c>\"d'e\naccount.1.sip_server_host"),
            std::string::npos);
}

TEST_F(Writers, YealinkEmptyLabelAndColonMac) {
  PhoneRecord p = phone("yealink");
  p.phonemac = "00:11:22:AA:BB:CC";
  p.l1label = "";
  pbx.settings.sipport = "5062";
  EXPECT_EQ(provision(p), 0);
  // The file name keeps the MAC's first 12 characters, lower-cased: 00:11:22:AA:BB:CC gives
  // 00:11:22:aa:.cfg.
  const std::string text = tftp("00:11:22:aa:.cfg");
  EXPECT_NE(text.find("\naccount.1.display_name = \n"), std::string::npos);
  // The port comes from the PBX settings, not the phone record, so setting sipport to 5062 must
  // show here.
  EXPECT_NE(text.find("\naccount.1.sip_server_port = 5062\nlocal_time"), std::string::npos);
}

}  // namespace
}  // namespace autoprov
