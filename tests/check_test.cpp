/*
 * Tests check_autoprov, which prints the SIP port, the interface and the address, then one line
 * per section with its planned files or the reason it has none, then one 'problem: ' line per
 * issue, ending with 'no problems' or a count and returning 0 or 1. The Check fixture works on a
 * fake PBX tree, writes the phone list before each check and always answers the address lookup
 * with one fixed address. A parameterized table pairs phone lists with the exact problem lines
 * expected. Further tests cover a missing or non-directory TFTP root, no address and no list, and
 * an overlong SIP port, and compare the files a check names with those a real run writes.
 */
#include "driver/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "driver/run.h"
#include "support/fake_pbx.h"
#include "support/phone_families.h"

namespace autoprov {
namespace {

// Every test starts from the installed PBX files, minus the LV-4SC(-P) Lava template so that its
// absence can be reported, plus a time zone value file.
class Check : public ::testing::Test {
 protected:
  Check() {
    pbx.install_pbx_files();
    std::filesystem::remove(pbx.tree.path("etc/asterisk/autoPro_cfg/lava/LV-4SC(-P)"));  // one the PBX lacks
    // Written before any check, so every test reads the same TIMEZONE=-8 value.
    pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
  }
  static std::optional<std::string> address(const std::string&) { return std::string("192.168.1.10"); }
  // The phone list is overwritten on each call, so one test can check several lists; the result is
  // check_autoprov's status.
  int check(const std::string& phones) {
    pbx.tree.write("etc/asterisk/phones.conf", phones);
    return check_autoprov(pbx.paths, pbx.console, address);
  }
  // The lines after the settings and the section lines.
  std::vector<std::string> problems() {
    std::vector<std::string> out;
    const std::string text = pbx.output();
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      const std::string line = text.substr(at, end - at);
      // The 9 characters of 'problem: ' are cut off, so the expected strings hold only the
      // message.
      if (line.rfind("problem: ", 0) == 0) out.push_back(line.substr(9));
    }
    return out;
  }
  testing::FakePbx pbx;
};

// One provisioned Yealink phone with a valid MAC and account, used by tests whose phone list must
// raise no phone problem.
const char kYealink201[] = "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=pw\n";

// A clean list prints the settings, one line per section and 'no problems', returns 0, runs no
// shell command and leaves both the TFTP root and etc as they were.
TEST_F(Check, CleanListShowsSettingsAndFilesAndTouchesNothing) {
  pbx.tree.write("srv/tftpboot/old.cfg", "stale");
  EXPECT_EQ(check(std::string(kYealink201) + "[202]\nen_provision=no\nmanufacturer=htek\n"), 0);
  // The MAC 001565AABB01 appears lower-cased as 001565aabb01.cfg, the name a run writes.
  EXPECT_EQ(pbx.output(),
            "SIP port: 5060\n"
            "interface: eth0\n"
            "address: 192.168.1.10\n"
            "[201] line 1: Yealink: 001565aabb01.cfg\n"
            "[202] line 6: Htek: nothing, switched off\n"
            "no problems\n");
  EXPECT_TRUE(pbx.shell.commands.empty());
  // The stale old.cfg is still there, because a check removes nothing.
  EXPECT_EQ(pbx.tree.list("srv/tftpboot"), std::vector<std::string>{"old.cfg"});
  // etc still lacks the LV-4SC(-P) template the fixture removed and holds no new entry.
  EXPECT_EQ(pbx.tree.list("etc"),
            (std::vector<std::string>{"asterisk/", "asterisk/autoPro_cfg/", "asterisk/autoPro_cfg/lava/",
                                      "asterisk/autoPro_cfg/lava/LV-2SB(-P)", "asterisk/autoPro_cfg/lava/LV-3SC(-P)",
                                      "asterisk/autoPro_cfg/lava/LV-3SCG-P", "asterisk/autoPro_cfg/lava/LV-4SCG-P",
                                      "asterisk/phones.conf", "asterisk/sip.conf", "asterisk/udhcpd_gui.conf"}));
}

// name becomes the test's suffix; problems holds the expected 'problem: ' lines in order, without
// that prefix.
struct ProblemCase {
  const char* name;
  const char* phones;
  std::vector<std::string> problems;
};

const ProblemCase kProblemCases[] = {
    {"SameFileTwice",
     "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=a\n"
     "[202]\nmanufacturer=Yealink\nphonemac=001565aabb01\nl1exten=202\nl1secret=b\n",
     {"[202] line 8: writes 001565aabb01.cfg, as [201] line 1 does, so the earlier profile is lost; give each phone "
      "its own phonemac"}},
    {"SameMacForTwoMakers",
     "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=a\n"
     "[202]\nmanufacturer=htek\nl1exten=202\nl1secret=b\nphonemac=00:15:65:aa:bb:01\n",
     {"[202] line 10: phonemac '00:15:65:aa:bb:01' holds separators, so a run writes cfg00:15:65:aa:.xml but the phone "
      "fetches cfg001565aabb01.xml; write it as 001565aabb01",
      "[202] line 10: phonemac 001565aabb01 is also [201] line 1's, a Yealink phone, so one phone gets two makers' "
      "profiles; give each phone its own phonemac"}},
    {"CharactersAfterTheTwelve",
     "[201]\nmanufacturer=grandstream\nphonemac=000b82aabb05 \nl1exten=201\nl1secret=pw\n"
     "[202]\nmanufacturer=yealink\nphonemac=001565AABB01FF\nl1exten=202\nl1secret=pw\n"
     "[203]\nmanufacturer=cisco\nphonetype=7941\nphonemac=001565AABB02FF\nl1exten=203\nl1secret=pw\n",
     {"[201] line 3: phonemac '000b82aabb05 ' has 1 character(s) after the 12 that name the file, which a run "
      "ignores; remove them",
      "[202] line 8: phonemac '001565AABB01FF' has 2 character(s) after the 12 that name the file, which a run "
      "ignores; remove them",
      "[203] line 14: phonemac '001565AABB02FF' is not 12 hex digits, so a run writes SEP001565AABB02FF.cnf.xml, "
      "which no phone fetches (they fetch names such as SEP001122AABBCC.cnf.xml); write the phone's MAC as 12 hex "
      "digits"}},
    {"UnknownManufacturerNearAKeyword",
     "[201]\nmanufacturer=lava\nphonemac=001565AABB01\n",
     {"[201] line 2: manufacturer 'lava' is unknown; did you mean 'Lava telecom'?"}},
    {"MisspeltManufacturer",
     "[201]\nmanufacturer=Yaelink\nphonemac=001565AABB01\n",
     {"[201] line 2: manufacturer 'Yaelink' is unknown; did you mean 'yealink'?"}},
    {"UnknownKey",
     "[201]\nmanufaturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=pw\n",
     {"[201] line 2: 'manufaturer' is no phone list key and is ignored; did you mean 'manufacturer'?",
      "[201] line 1: no manufacturer is set; add a manufacturer= line"}},
    {"KeyNotInColumnOne",
     "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\n l1secret=pw\n",
     {"[201] line 5: ' l1secret' is no phone list key and is ignored; did you mean 'l1secret' (keys begin in column "
      "1)?",
      "[201] line 1: l1secret is empty, so the phone cannot register; set it"}},
    {"HeaderWithLeadingBlank",
     "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=pw\n [202]\nl1exten=202\n",
     {"line 6: ' [202]' is no section header because it does not begin in column 1, so its keys go to [201]; "
      "remove the leading blanks"}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF[201]\nmanufacturer=yealink\nphonemac=001565AABB01\nl1exten=201\nl1secret=pw\n",
     {"line 1: the file begins with a UTF-8 byte order mark, which hides what the line holds; save the phone list "
      "without it",
      "line 2: 'manufacturer=yealink' stands before the first section header and is ignored; move it below a "
      "[header]",
      "line 3: 'phonemac=001565AABB01' stands before the first section header and is ignored; move it below a "
      "[header]",
      "line 4: 'l1exten=201' stands before the first section header and is ignored; move it below a [header]",
      "line 5: 'l1secret=pw' stands before the first section header and is ignored; move it below a [header]"}},
    {"MacWithSeparators",
     "[201]\nmanufacturer=grandstream\nphonemac=00:0b:82:aa:bb:01\nl1exten=201\nl1secret=pw\n",
     {"[201] line 3: phonemac '00:0b:82:aa:bb:01' holds separators, so a run writes cfg00:0b:82:aa:.xml but the "
      "phone fetches cfg000b82aabb01.xml; write it as 000b82aabb01"}},
    {"MacThatIsNoMac",
     "[201]\nmanufacturer=yealink\nphonemac=desk201\nl1exten=201\nl1secret=pw\n",
     {"[201] line 3: phonemac 'desk201' is not 12 hex digits, so a run writes desk201.cfg, which no phone fetches "
      "(they fetch names such as 001122aabbcc.cfg); write the phone's MAC as 12 hex digits"}},
    {"EmptyAccount",
     "[201]\nmanufacturer=yealink\nphonemac=001565AABB01\n",
     {"[201] line 1: l1exten is empty, so the phone cannot register; set it",
      "[201] line 1: l1secret is empty, so the phone cannot register; set it"}},
    {"LavaTemplateMissing",
     "[201]\nmanufacturer=Lava telecom\nphonetype=LV-4SC(-P)\nphonemac=00D0A1AABB01\nl1exten=201\nl1secret=pw\n",
     {"[201] line 3: TREE/etc/asterisk/autoPro_cfg/lava/LV-4SC(-P) is missing, so a run writes no profile for this "
      "phone; put the model's template there"}},
    {"LavaModelUnsupported",
     "[201]\nmanufacturer=Lava telecom\nphonetype=LV-9\nphonemac=00D0A1AABB01\n",
     {"[201] line 3: a run skips this phone (correct its phonetype line): Sorry,the phone type you selected is not "
      "supported!"}},
    {"RefusedValues",
     "[201]\nmanufacturer=mocet\nphonetype=../x\nphonemac=0019F3AABB01\n"
     "[202]\nmanufacturer=yealink\nphonemac=\nl1exten=202\n",
     {"[201] line 3: a run skips this phone (correct its phonetype line): The phonetype '../x' of phone '' cannot "
      "name a model directory, phone skipped.",
      "[202] line 7: a run skips this phone (correct its phonemac line): The phone '202' has no phonemac, phone "
      "skipped."}},
};

// Runs each kProblemCases entry with the Check fixture.
class CheckProblems : public Check, public ::testing::WithParamInterface<ProblemCase> {};

TEST_P(CheckProblems, OneLinePerProblemNamingItsSection) {
  // Any problem makes check return 1.
  EXPECT_EQ(check(GetParam().phones), 1);
  std::vector<std::string> expected;
  for (std::string line : GetParam().problems) {
    // Only the first TREE is replaced with pbx.tree.root(), which is enough because each expected
    // line holds at most one.
    const std::size_t at = line.find("TREE");
    if (at != std::string::npos) line.replace(at, 4, pbx.tree.root());
    expected.push_back(line);
  }
  EXPECT_EQ(problems(), expected);
  // The closing count must equal the number of expected lines, for example 2 problem(s) for
  // EmptyAccount.
  EXPECT_NE(pbx.output().find("\n" + std::to_string(expected.size()) + " problem(s)\n"), std::string::npos);
}

// Each instance is named after its case, for example PhoneLists/CheckProblems.ByteOrderMark.
INSTANTIATE_TEST_SUITE_P(PhoneLists, CheckProblems, ::testing::ValuesIn(kProblemCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A phone whose script has nothing to copy gets no file, and says so.
TEST_F(Check, MissingTemplateListsNoFile) {
  // The fixture removed this template, so the section line gives 'nothing' and the reason in place
  // of a file name; the status is not checked here.
  check("[201]\nmanufacturer=Lava telecom\nphonetype=LV-4SC(-P)\nphonemac=00D0A1AABB01\nl1exten=201\nl1secret=pw\n");
  EXPECT_NE(pbx.output().find("\n[201] line 1: Lava telecom LV-4SC(-P): nothing: " + pbx.tree.root() +
                              "/etc/asterisk/autoPro_cfg/lava/LV-4SC(-P) is missing\n"),
            std::string::npos);
}

TEST_F(Check, MissingTftpRootIsAProblem) {
  // Only srv goes, so the missing root is reported as one a run would make with mode 0755, unlike
  // the non-directory case below.
  std::filesystem::remove_all(pbx.tree.path("srv"));
  EXPECT_EQ(check(kYealink201), 1);
  EXPECT_EQ(problems(),
            std::vector<std::string>{pbx.tree.root() + "/srv/tftpboot/: the TFTP root is missing; a run makes it (mode "
                                                       "0755), check that the TFTP server serves it"});
}

// A TFTP root that is no directory stops a run before its first phone.
TEST_F(Check, TftpRootThatIsNoDirectoryIsAProblem) {
  std::filesystem::remove_all(pbx.tree.path("srv/tftpboot"));
  // A regular file now stands at the TFTP root path.
  pbx.tree.write("srv/tftpboot", "a file");
  EXPECT_EQ(check(kYealink201), 1);
  EXPECT_EQ(problems(), std::vector<std::string>{pbx.tree.root() +
                                                 "/srv/tftpboot/: the TFTP root is no directory, so a run changes "
                                                 "nothing; remove what stands there and make it a directory"});
}

TEST_F(Check, NoAddressAndNoPhoneListAreProblems) {
  // This lookup finds no address and no phone list was written, so the address line reads none and
  // two problems follow.
  const int status = check_autoprov(pbx.paths, pbx.console, [](const std::string&) { return std::nullopt; });
  EXPECT_EQ(status, 1);
  const std::string list = pbx.tree.root() + "/etc/asterisk/phones.conf";
  // The 'is not open' line comes before the problem lines and the closing count.
  EXPECT_EQ(pbx.output(), "SIP port: 5060\ninterface: eth0\naddress: none\nFile: " + list +
                              " is not open ,fail.\n"
                              "problem: interface eth0: it has no IPv4 address, so a run changes nothing; check "
                              "udhcpd_gui.conf and the interface\n"
                              "problem: " +
                              list +
                              ": no phone list can be read, so a run changes nothing; save the phone list there as a "
                              "regular file\n2 problem(s)\n");
}

TEST_F(Check, PortLongerThanThePbxKeepsIsAProblem) {
  // A port of 200 digits is more than the 19 characters the PBX keeps, so the first output line
  // gives no port.
  pbx.tree.write("etc/asterisk/sip.conf", "udpbindaddr=0.0.0.0:" + std::string(200, '5') + "\n");
  EXPECT_EQ(check(kYealink201), 1);
  EXPECT_EQ(pbx.output().substr(0, pbx.output().find('\n') + 1), "SIP port: none, longer than 19 characters\n");
  EXPECT_EQ(problems(),
            std::vector<std::string>{pbx.tree.root() + "/etc/asterisk/sip.conf: its udpbindaddr port is longer than 19 "
                                                       "characters, so a run changes nothing; correct that line"});
}

// The files --check names are the files a run writes, for every maker and
// model family.
TEST_F(Check, FilesAreThoseARunWrites) {
  // One section per test family with ids from 11 upward; each id is appended to 0011223344, so
  // each phone gets its own 12-digit MAC such as 001122334411.
  std::string phones;
  int n = 10;
  for (const testing::Family& family : testing::kEveryFamily) {
    const std::string id = std::to_string(++n);
    phones += "[" + id + "]\nmanufacturer=" + family.manufacturer + "\nphonetype=" + family.phonetype +
              "\nphonemac=0011223344" + id + "\nl1exten=201\nl1secret=pw\n";
  }
  EXPECT_EQ(check(phones), 0) << pbx.output();
  std::set<std::string> named;
  const std::string out = pbx.output();
  for (std::size_t at = out.find("\n["); at != std::string::npos; at = out.find("\n[", at + 1)) {
    const std::size_t files = out.find(": ", out.find(": ", at) + 2) + 2;
    std::string list = out.substr(files, out.find('\n', files) - files);
    for (std::size_t start = 0, end; start <= list.size(); start = end + 1) {
      end = list.find(' ', start);
      if (end == std::string::npos) end = list.size();
      named.insert(list.substr(start, end - start));
    }
  }
  // A real run on the same tree follows, and the entries without a trailing '/' (files, not
  // directories) left under the TFTP root must be exactly the names the check listed.
  EXPECT_EQ(run_autoprov(pbx.paths, pbx.console, pbx.shell, address), 0);
  std::set<std::string> written;
  for (const std::string& f : pbx.tree.list("srv/tftpboot"))
    if (f.back() != '/') written.insert(f);
  EXPECT_EQ(named, written);
}

}  // namespace
}  // namespace autoprov
