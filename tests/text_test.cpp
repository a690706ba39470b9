/*
 * Unit tests for the text helpers equals_ci_over, fill, render and c_escaped, and for the Paths
 * layout with and without a root prefix.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/paths.h"

namespace autoprov {
namespace {

// A keyword shorter than the length must match the whole text, ignoring case, so "htek2" and "hte"
// both fail.
TEST(EqualsCiOver, KeywordShorterThanLengthMustEndTheText) {
  EXPECT_TRUE(equals_ci_over("htek", "htek", 7));
  EXPECT_TRUE(equals_ci_over("HTEK", "htek", 7));
  EXPECT_FALSE(equals_ci_over("htek2", "htek", 7));
  EXPECT_FALSE(equals_ci_over("hte", "htek", 7));
}

// With the keyword as long as the length, only that prefix is compared, so "Yealink T21" matches
// while a leading space does not.
TEST(EqualsCiOver, KeywordOfCompareLengthIsAPrefix) {
  EXPECT_TRUE(equals_ci_over("Yealink T21", "yealink", 7));
  EXPECT_TRUE(equals_ci_over("none", "no", 2));
  EXPECT_FALSE(equals_ci_over("n", "no", 2));
  EXPECT_FALSE(equals_ci_over("", "no", 2));
  EXPECT_FALSE(equals_ci_over(" phonemac", "phonemac", 8));
}

TEST(Fill, ValuesAreNeverReadAsMarkers) {
  EXPECT_EQ(fill("<P47>@IP@:@PORT@</P47>@IP@", {{"IP", "10.0.0.1"}, {"PORT", "5060"}}),
            "<P47>10.0.0.1:5060</P47>10.0.0.1");
  // A substituted value is not scanned again, so "@B@" inside A's value stays literal, and printf
  // specifiers pass through untouched.
  EXPECT_EQ(fill("a=@A@;b=@B@", {{"A", "@B@%s%n"}, {"B", "x"}}), "a=@B@%s%n;b=x");
  // An '@' that opens no marker is the text's own.
  EXPECT_EQ(fill("user@host @ @V@ a@b@V@@", {{"V", "v"}}), "user@host @ v a@bv@");
  EXPECT_EQ(fill("100% @V@", {{"V", "sure"}}), "100% sure");
}

#ifndef NDEBUG
// A template and its markers that do not agree stop the tests that render it.
TEST(FillDeathTest, MarkersMustAgreeWithTheTemplate) {
  EXPECT_DEATH(fill("@A@ @B@", {{"A", "1"}}), "not given");
  EXPECT_DEATH(fill("@A@", {{"A", "1"}, {"B", "2"}}), "never named");
}
#endif

TEST(Render, EveryLineEndsWithOneLineFeed) {
  // A plain item is copied, a format item gets its argument, and the empty item still yields its
  // own line feed.
  EXPECT_EQ(render({"one", {"two %s", std::string("2")}, ""}), "one\ntwo 2\n\n");
}

TEST(Paths, DefaultsAreThePbxPaths) {
  const Paths pbx;
  EXPECT_EQ(pbx.tftp_root(), "/srv/tftpboot/");
  EXPECT_EQ(pbx.sip_conf(), "/etc/asterisk/sip.conf");
  EXPECT_EQ(pbx.udhcpd_conf(), "/etc/asterisk/udhcpd_gui.conf");
  EXPECT_EQ(pbx.phones_conf(), "/etc/asterisk/phones.conf");
  EXPECT_EQ(pbx.script("mocet_tmp"), "/etc/mocet_tmp");
  EXPECT_EQ(pbx.etc("x"), "/etc/x");
  EXPECT_EQ(pbx.tmp("ntp.conf.val"), "/tmp/ntp.conf.val");
}

TEST(Paths, ARootMovesEveryPath) {
  const Paths staging("/stage");
  EXPECT_EQ(staging.tftp_root(), "/stage/srv/tftpboot/");
  EXPECT_EQ(staging.phones_conf(), "/stage/etc/asterisk/phones.conf");
  EXPECT_EQ(staging.script("lava_tmp"), "/stage/etc/lava_tmp");
  EXPECT_EQ(staging.tmp("ntp.conf.val"), "/stage/tmp/ntp.conf.val");
  // Every path gets the root as a prefix, including the lock file under run/.
  EXPECT_EQ(staging.lock_file(), "/stage/run/autoprov.lock");
}

// A stale name is shown on one line, whatever bytes it holds.
TEST(CEscaped, ControlCharactersAndTheBackslash) {
  // Named escapes for \n, \t, \r and the backslash, three-digit octal for NUL, ESC and DEL, and
  // bytes from 0x80 kept as they are.
  const std::pair<std::string, std::string> cases[] = {
      {"plain-name.cfg", "plain-name.cfg"}, {"a\nb", "a\\nb"},
      {"tab\there", "tab\\there"},          {"cr\r", "cr\\r"},
      {"back\\slash", "back\\\\slash"},     {std::string("nul\0x", 5), "nul\\000x"},
      {"\x1b[2J\x7f", "\\033[2J\\177"},     {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 stays as it is
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(c_escaped(name), shown) << shown;
}

}  // namespace
}  // namespace autoprov
