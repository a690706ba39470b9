/*
 * Feeds command-injection, path-escape and quoting payloads into each phones.conf field of a full
 * run_autoprov over a fake PBX. Each case then checks four things: no injected command left its
 * canary, the fake shadow file is untouched, no file appeared outside the TFTP root, and no
 * payload reached a recorded shell command. Separate tests cover refusal messages, a hostile SIP
 * port carried into the Lava profile, and binary junk with a one-megabyte line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "driver/run.h"
#include "support/fake_pbx.h"
#include "support/phone_families.h"
#include "support/release_notes.h"

namespace autoprov {
namespace {

// The record keys a payload is written into; manufacturer stays normal so every family's writer is
// still reached.
const char* const kFields[] = {"phonemac", "phonetype", "l1exten", "l1label", "l1secret", "phoneversion"};

// Values that would run a command, leave the TFTP root or break quoting if
// they reached a script or a path as they stand. CANARY is a file an
// injected command would create; OUTSIDE a directory outside the TFTP root.
const char* const kValues[] = {
    "$(touch CANARY)",
    "`touch CANARY`",
    "'; touch CANARY; echo '",
    "\"; touch CANARY; echo \"",
    "x; touch CANARY",
    "x && touch CANARY || touch CANARY",
    "x | touch CANARY",
    "${IFS}touch${IFS}CANARY",
    "x\rtouch CANARY",
    "x\ntouch CANARY",
    "../../../../OUTSIDE/x",
    "OUTSIDE/../../../../x",
    "/OUTSIDE/abs",
    "*",
    "a\\b#c&d'e\"f<g>",
    "x\\\n; touch CANARY",
    // The house brand's time zone script looks for this text in its profile.
    "x Time Zone #touch CANARY; #e;a\\",
    "Time Zone #g#w SHADOW",
    "Time Zone          :56",
};

// Replaces every occurrence, resuming after the inserted text so a replacement that contains the
// search text is not rescanned. For example, replacing "-" with "--" in "a-b-c" finds index 1,
// then resumes at 3 and finds index 4, giving "a--b--c".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The parameter pairs a field name with an index into kValues. The fixture gives every case
// installed PBX files, a -5:30 time zone and a fake shadow file to watch.
class HostileInput : public ::testing::TestWithParam<std::tuple<const char*, int>> {
 protected:
  HostileInput() {
    pbx.install_pbx_files();
    pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-5:30\n");
    pbx.tree.write("shadow", "root:x:0:\n");
  }
  // OUTSIDE loses the root's leading slash, so "/OUTSIDE/abs" becomes an absolute path into the
  // tree, and the ".." forms can climb to the filesystem root and back down into it.
  std::string value(const char* raw) {
    const std::string abs = pbx.tree.root();
    return replaced(replaced(replaced(raw, "CANARY", abs + "/canary"), "OUTSIDE", abs.substr(1) + "/outside"), "SHADOW",
                    abs + "/shadow");
  }
  // Writes one section per family, numbered from 1. Only the key equal to field gets the payload;
  // the rest get working values. MACs end in 10 plus the section number, so sections 1 and 2 get
  // 001122334411 and 001122334412.
  std::string phone_list(const std::string& field, const std::string& hostile) {
    std::string text;
    int n = 0;
    for (const testing::Family& f : testing::kEveryFamily) {
      auto set = [&](const std::string& key, const std::string& normal) {
        text += key + "=" + (key == field ? hostile : normal) + "\n";
      };
      text += "[" + std::to_string(++n) + "]\nmanufacturer=" + f.manufacturer + "\n";
      set("phonetype", f.phonetype);
      set("phonemac", "0011223344" + std::to_string(10 + n));
      set("l1exten", "201");
      set("l1label", "Desk");
      set("l1secret", "pw");
      set("phoneversion", "2.5");
    }
    return text;
  }
  // Leaves out the TFTP root, run/ and console.out, where a run is expected to write, so any other
  // new file shows up as a difference.
  std::set<std::string> files_outside_tftp_root() {
    std::set<std::string> out;
    for (const std::string& f : pbx.tree.list(""))
      if (f.rfind("srv/tftpboot/", 0) != 0 && f.rfind("run/", 0) != 0 && f != "console.out") out.insert(f);
    return out;
  }
  int run() {
    return run_autoprov(pbx.paths, pbx.console, pbx.shell,
                        [](const std::string&) { return std::optional<std::string>("192.168.1.10"); });
  }
  testing::FakePbx pbx;
};

TEST_P(HostileInput, RunsNothingAndWritesNothingOutsideTheTftpRoot) {
  const std::string field = std::get<0>(GetParam());
  const std::string hostile = value(kValues[std::get<1>(GetParam())]);
  pbx.tree.write("etc/asterisk/phones.conf", phone_list(field, hostile));
  const std::set<std::string> before = files_outside_tftp_root();

  run();

  EXPECT_FALSE(pbx.tree.exists("canary")) << "an injected command ran";
  EXPECT_EQ(pbx.tree.read("shadow"), "root:x:0:\n");
  // The house-brand phones' time zones were still brought in line (-5:30).
  if (field != "phonemac" && field != "phonetype") {
    // Sections 1 and 2 carry MACs ending 11 and 12. One profile has no extension and the other
    // ends in .cfg.
    EXPECT_NE(pbx.tree.read("srv/tftpboot/0011223344" + std::to_string(11)).find("\nTime Zone          :46\n"),
              std::string::npos);
    EXPECT_NE(pbx.tree.read("srv/tftpboot/0011223344" + std::to_string(12) + ".cfg").find("\nTime Zone          :22\n"),
              std::string::npos);
  }
  EXPECT_EQ(files_outside_tftp_root(), before);
  const std::string out = pbx.output();
  // Release notes end every run's output; asserting the length first keeps substr from going out
  // of range on a short output.
  ASSERT_GE(out.size(), testing::release_notes().size());
  EXPECT_EQ(out.substr(out.size() - (testing::release_notes().size())), testing::release_notes());
  for (const std::string& command : pbx.shell.commands) {
    // Only "*" among the payloads is under four characters, so every other payload is checked
    // against every command.
    if (hostile.size() < 4) continue;  // "*" stands in the clearing command itself
    EXPECT_EQ(command.find(hostile), std::string::npos) << "a value reached a command line: " << command;
  }
}

// Six fields times nineteen values give 114 cases, named like "l1secret_16" from the field and the
// value index.
INSTANTIATE_TEST_SUITE_P(EveryFieldThatReachesAPathOrAScript, HostileInput,
                         ::testing::Combine(::testing::ValuesIn(kFields),
                                            ::testing::Range(0, static_cast<int>(std::size(kValues)))),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param));
                         });

// All three phones are refused, yet the run still returns 0. The output is exactly one line per
// refusal before the release notes, and nothing is written to the TFTP root.
TEST_F(HostileInput, RefusalsNameTheValue) {
  pbx.tree.write("etc/asterisk/phones.conf",
                 "[1]\nmanufacturer=yealink\nphonemac=$(reboot)\nl1exten=301\n"
                 "[2]\nmanufacturer=mocet\nphonetype=../../etc\nphonemac=001122334455\nl1exten=302\n"
                 "[3]\nmanufacturer=cisco\nphonetype=a b\nphonemac=001122334455\nl1exten=303\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pbx.output(),
            std::string("The phonemac '$(reboot)' of phone '301' may only hold letters, digits, ':', '-', '.' and "
                        "'_', phone skipped.\n"
                        "The phonetype '../../etc' of phone '302' cannot name a model directory, phone skipped.\n"
                        "The phonetype 'a b' of phone '303' cannot name a model directory, phone skipped.\n") +
                testing::release_notes());
  EXPECT_TRUE(pbx.tree.list("srv/tftpboot").empty());
}

// The port is short (19 characters at most), so the canary is named
// relative to the scripts' working directory.
TEST_F(HostileInput, PortFromSipConfReachesTheLavaScriptOnlyAsText) {
  // The text after the last colon is taken as the port. Its quote, command substitution, hash,
  // ampersand and trailing backslash must all reach the profile literally.
  pbx.tree.write("etc/asterisk/sip.conf", "udpbindaddr=0.0.0.0:5'$(touch x)#&\\\n");
  pbx.tree.write("etc/asterisk/phones.conf",
                 "[1]\nmanufacturer=Lava telecom\nphonetype=LV-2SB(-P)\nphonemac=001122334455\n");
  // Moving into the tree means a relative "x" made by an injected command would land where the
  // check looks; the old directory is restored right after the run.
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(pbx.tree.root());
  EXPECT_EQ(run(), 0);
  std::filesystem::current_path(cwd);
  EXPECT_FALSE(pbx.tree.exists("x"));
  // In the XML only & is escaped; the rest of the port text is kept as read.
  EXPECT_NE(pbx.tree.read("srv/tftpboot/cfg001122334455.xml")
                .find("<P47 para=\"Account1.Sipserver\">192.168.1.10:5'$(touch x)#&amp;\\</P47>"),
            std::string::npos);
}

TEST_F(HostileInput, BinaryJunkAndHugeLinesAreReadWithoutHarm) {
  std::string junk;
  // 7919 is odd, so each run of 256 consecutive values of i covers every byte value once,
  // including NUL, newline and '['.
  for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 7919) % 256);
  pbx.tree.write("etc/asterisk/phones.conf", junk + "\n[x]\nmanufacturer=yealink\nphonemac=001122334455\nl1secret=" +
                                                 std::string(1 << 20, 's') + "\n" + junk);
  pbx.tree.write("etc/asterisk/sip.conf", junk);
  pbx.tree.write("etc/asterisk/udhcpd_gui.conf", junk);
  run();
  EXPECT_FALSE(pbx.tree.exists("canary"));
  const std::string out = pbx.output();
  EXPECT_EQ(out.substr(out.size() - (testing::release_notes().size())), testing::release_notes());
  // The one-megabyte secret (1 << 20 bytes) must come through whole, not cut at some line length.
  EXPECT_NE(
      pbx.tree.read("srv/tftpboot/001122334455.cfg").find("account.1.password= " + std::string(1 << 20, 's') + "\n"),
      std::string::npos);
}

}  // namespace
}  // namespace autoprov
