/*
 * Tests the Cisco 79xx writer through the WriterTest fixture: each phone gets SEP<MAC>.cnf.xml,
 * compared with a reference file, and all such phones share one dialplan.xml in the TFTP root. The
 * cases check that the MAC is upper-cased in the file name, that only the SIP port lines follow
 * the PBX port, and that a dial plan which cannot be created means no device file. They also check
 * when the dial plan is written again within a run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>

#include "support/reference.h"
#include "support/writer_test.h"

namespace autoprov {
namespace {

const std::string kDialPlan = testing::reference("profiles/cisco_79xx/dialplan.xml");
const std::string kDeviceFile = testing::reference("profiles/cisco_79xx/SEP001122AABBCC.cnf.xml");

// Only the first match is replaced, and the test fails if from is absent, so a change in the
// reference file is caught.
void replace_once(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

class Cisco79xx : public testing::WriterTest {
 protected:
  // The default MAC 001a2b3c4d5e gives SEP001A2B3C4D5E.cnf.xml.
  static PhoneRecord phone(const char* phonetype, const char* phonemac = "001a2b3c4d5e") {
    return WriterTest::phone("Cisco", phonetype, phonemac);
  }
  // A directory this run publishes into stands where `name` goes.
  void block(const std::string& name) { planned_directory(name); }
};

TEST_F(Cisco79xx, DeviceFileAndSharedDialPlan) {
  EXPECT_EQ(provision(phone("7941G")), 0);
  // A colon MAC is still written: all 20 characters go upper-cased into the name, and the file
  // matches the same reference.
  EXPECT_EQ(provision(phone("7911g", "00:1a:2b:3c:4d:5e:ff")), 0);
  EXPECT_EQ(tftp_files(),
            (std::vector<std::string>{"SEP001A2B3C4D5E.cnf.xml", "SEP00:1A:2B:3C:4D:5E:FF.cnf.xml", "dialplan.xml"}));
  EXPECT_EQ(tftp("SEP001A2B3C4D5E.cnf.xml"), kDeviceFile);
  EXPECT_EQ(tftp("SEP00:1A:2B:3C:4D:5E:FF.cnf.xml"), kDeviceFile);
  EXPECT_EQ(tftp("dialplan.xml"), kDialPlan);
  EXPECT_EQ(tftp("dialplan.xml").size(), 91u);
  EXPECT_EQ(pbx.output(), "");
  EXPECT_TRUE(pbx.shell.commands.empty());
}

TEST_F(Cisco79xx, OnlyThePortLinesFollowThePbxPort) {
  // 5070 must replace only sipPort and port; securedSipPort 5061 and voipControlPort 5060 stay
  // fixed.
  pbx.settings.sipport = "5070";
  provision(phone("7945"));
  std::string expected = kDeviceFile;
  replace_once(expected, "<sipPort>5060</sipPort>", "<sipPort>5070</sipPort>");
  replace_once(expected, "<port>5060</port>", "<port>5070</port>");
  EXPECT_EQ(tftp("SEP001A2B3C4D5E.cnf.xml"), expected);
  EXPECT_NE(expected.find("<securedSipPort>5061</securedSipPort>"), std::string::npos);
  EXPECT_NE(expected.find("<voipControlPort>5060</voipControlPort>"), std::string::npos);
}

TEST_F(Cisco79xx, DialPlanThatCannotBeCreatedMeansNoDeviceFile) {
  // Once the TFTP root is gone, the dial plan cannot be created, and -1 comes back before any
  // device file is written.
  std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
  EXPECT_EQ(provision(phone("7941")), -1);
  EXPECT_EQ(pbx.output(), "cannot creat dialplan.xml file,please check.\n");
}

// One dial plan serves every 79xx phone of a run: written by the first, and
// again only when its write failed or another profile took its name.
TEST_F(Cisco79xx, DialPlanIsWrittenOncePerRun) {
  block("dialplan.xml");  // in the way of the first phone
  EXPECT_EQ(provision(phone("7941", "001A2B3C4D01")), -1);
  std::filesystem::remove_all(pbx.tree.path("srv/tftpboot/dialplan.xml"));
  EXPECT_EQ(provision(phone("7941", "001A2B3C4D02")), 0);
  EXPECT_EQ(tftp("dialplan.xml"), kDialPlan);
  // Its bytes are there: not written again (its time stays as it was set).
  const std::string path = tftp_path("dialplan.xml");
  // Sets both of the dial plan's times to 1000 s after the epoch; if the 7911 wrote the file
  // again, st_mtime would move off 1000.
  const timeval long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimes(path.c_str(), long_ago), 0);
  EXPECT_EQ(provision(phone("7911", "001A2B3C4D03")), 0);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000);

  // A talvo Q50 phone whose MAC is 'dialplan.xml' writes its own profile under that name, so the
  // next 79xx phone has to write the dial plan again.
  PhoneRecord house = WriterTest::phone("talvo", "Q50", "dialplan.xml");
  pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
  EXPECT_EQ(provision(house), 0);
  EXPECT_NE(tftp("dialplan.xml"), kDialPlan);
  EXPECT_EQ(provision(phone("7945", "001A2B3C4D04")), 0);
  EXPECT_EQ(tftp("dialplan.xml"), kDialPlan);
  // The first line comes from the blocked first phone; the second comes from the talvo phone
  // reading TIMEZONE=-8.
  EXPECT_EQ(pbx.output(), "cannot creat dialplan.xml file,please check.\neast digit 1 num 8 zone 56\n");
}

TEST_F(Cisco79xx, DeviceFileThatCannotBeCreatedLeavesTheDialPlan) {
  // The device file is blocked, which gives -1 and a 'cannot open' line, yet the dial plan written
  // during the same provision stays.
  block("SEP001A2B3C4D5E.cnf.xml");
  EXPECT_EQ(provision(phone("7941")), -1);
  EXPECT_EQ(pbx.output(),
            "cannot open " + pbx.tree.root() + "/srv/tftpboot/SEP001A2B3C4D5E.cnf.xml file,please check.\n");
  EXPECT_EQ(tftp("dialplan.xml"), kDialPlan);
}

}  // namespace
}  // namespace autoprov
