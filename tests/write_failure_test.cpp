// A full flash, a closed device, a directory that cannot be made: every
// writer reports the file it could not write, gives -1 where its profile is
// missing, and leaves nothing cut off for a phone to fetch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "profiles/scripts.h"
#include "support/phone_families.h"
#include "support/writer_test.h"

namespace autoprov {
namespace {

class WriteFailure : public testing::WriterTest {
 protected:
  WriteFailure() {
    pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
    pbx.tree.write("etc/asterisk/autoPro_cfg/lava/LV-2SB(-P)",
                   "<P34 x/>\n<P35 x/>\n<P36 x/>\n<P47 x/>\n<P3 x/>\n"
                   "<P20000 x/>\n");
  }
  // Provisions `p` while no file may grow beyond `bytes`.
  int provision_on_full_flash(const PhoneRecord& p, unsigned long bytes = 64) {
    const testing::FileSizeLimit full(bytes);
    return provision(p);
  }
};

// The flash has room for the script that comes first (its size grows with
// the tree's path) and for the 79xx dial plan, not for the profile: a long
// secret makes every profile larger than that room.
TEST_F(WriteFailure, CutOffProfileIsReportedAndRemoved) {
  for (const testing::Family& family : testing::kEveryFamily) {
    if (!family.reported) continue;  // a script makes it (see below)
    const std::string file = testing::files_of(family).front();
    pbx.clear_output();  // the captured output is a file under the same limit
    PhoneRecord record = phone(family.manufacturer, family.phonetype);
    const std::size_t script = std::max(mocet_directory_script(pbx.paths, record.phonetype).size(),
                                        cisco_directory_script(pbx.paths, record).size());
    const std::size_t room = script + 200;
    record.l1secret = std::string(room, 's');
    EXPECT_EQ(provision_on_full_flash(record, room), -1) << file;
    EXPECT_FALSE(pbx.tree.exists("srv/tftpboot/" + file)) << file;
    const std::string out = pbx.output();
    EXPECT_NE(out.find("cannot write " + tftp_path(file) + " file,please check.\n"), std::string::npos)
        << file << ": " << out;
  }
}

TEST_F(WriteFailure, DialPlanThatCannotBeWrittenMeansNoDeviceFile) {
  EXPECT_EQ(provision_on_full_flash(phone("cisco", "7941"), 50), -1);
  EXPECT_EQ(pbx.output(), "cannot creat dialplan.xml file,please check.\n");
  EXPECT_TRUE(tftp_files().empty());
}

// Q57/Q59 phones fetch the ".cfg" copy: a copy that fails is a phone
// without its profile.
TEST_F(WriteFailure, FailedCopyIsReportedAndRemoved) {
  pbx.shell.execute = false;
  pbx.shell.fake_status = 256;  // cp fails
  for (const char* maker : {"talvo", "Fanvil"}) {
    EXPECT_EQ(provision(phone(maker, "Q59")), -1) << maker;
    EXPECT_EQ(tftp_files(), std::vector<std::string>{"001122aabbcc"}) << maker;
    std::filesystem::remove(tftp_path("001122aabbcc"));
  }
  const std::string line = "cannot open " + tftp_path("001122aabbcc.cfg") + " file,please check.\n";
  EXPECT_EQ(pbx.output(), line + line);
}

// The scripts' own work fails: a file this run planned where the model
// directory must be, a full flash under the copy of a Lava template larger
// than the script, a missing template. The phone has no profile: it fails.
TEST_F(WriteFailure, ScriptsWhoseWorkFailedSaySo) {
  planned_file("MOCET");
  planned_file("Cisco");
  const PhoneRecord lava = phone("Lava telecom", "LV-2SB(-P)");
  const std::string target = tftp_path(".autoprov-Ab12Cd/0");
  const std::size_t room = lava_patch_script(pbx.paths, "LV-2SB(-P)", target, lava, pbx.settings).size() + 200;
  pbx.tree.write("etc/asterisk/autoPro_cfg/lava/LV-2SB(-P)", "<P34 x/>\n" + std::string(2 * room, ' ') + "\n");
  EXPECT_EQ(provision(phone("mocet", "M1")), -1);
  EXPECT_EQ(provision(phone("cisco", "SPA504G")), -1);
  EXPECT_EQ(provision_on_full_flash(lava, room), -1);
  std::filesystem::remove(pbx.tree.path("etc/asterisk/autoPro_cfg/lava/LV-2SB(-P)"));
  pbx.clear_output();
  EXPECT_EQ(provision(lava), -1);
  EXPECT_EQ(pbx.output(), "Can not creat the config file.\n");
  EXPECT_EQ(tftp_files(), (std::vector<std::string>{"Cisco", "MOCET"}));
  EXPECT_EQ(pbx.tree.list("etc"),
            (std::vector<std::string>{"asterisk/", "asterisk/autoPro_cfg/", "asterisk/autoPro_cfg/lava/"}));
}

// A command that cannot be started at all (no /bin/sh, no process left)
// is told for its phone, before the step's own failure line.
TEST_F(WriteFailure, CommandThatCannotStartIsReported) {
  pbx.shell.execute = false;
  pbx.shell.fake_status = Shell::kNotStarted;
  EXPECT_EQ(provision(phone("mocet", "M1")), -1);
  const std::string script = pbx.tree.root() + "/etc/mocet_tmp";
  EXPECT_EQ(pbx.output(), "cannot start the command chmod 700 " + script + ";" + script +
                              ",please check.\nCreating directory failed!\n");
  EXPECT_FALSE(pbx.tree.exists("etc/mocet_tmp"));
}

// The house brand's quarter-hour phones fail without their time zone
// script; the others keep line 56 and still count as provisioned.
TEST_F(WriteFailure, TimeZoneScriptThatCannotBeWrittenIsNeverRun) {
  EXPECT_EQ(provision_on_full_flash(phone("talvo", "Q59"), 1000), -1);
  EXPECT_EQ(provision_on_full_flash(phone("talvo", "Q50"), 1000), 0);
  const std::string line = "Can not create " + pbx.tree.root() + "/etc/talvo_tmp file.\n";
  EXPECT_EQ(pbx.output(), line + line);
  EXPECT_FALSE(pbx.tree.exists("etc/talvo_tmp"));
}

}  // namespace
}  // namespace autoprov
