#include "driver/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "driver/progress.h"
#include "support/fake_pbx.h"
#include "support/reference.h"
#include "support/release_notes.h"

namespace autoprov {
namespace {

using testing::release_notes;

class Run : public ::testing::Test {
 protected:
  Run() {
    pbx.install_pbx_files();
    pbx.tree.write("srv/tftpboot/old.cfg", "stale\n");
    pbx.tree.write("srv/tftpboot/MOCET/old/x.xml", "stale\n");
  }
  int run() {
    return run_autoprov(pbx.paths, pbx.console, pbx.shell,
                        [this](const std::string& name) -> std::optional<std::string> {
                          asked_interface = name;
                          if (no_address) return std::nullopt;
                          return std::string("192.168.1.10");
                        });
  }
  testing::FakePbx pbx;
  std::string asked_interface;
  bool no_address = false;
};

TEST_F(Run, ProvisionsEveryPhoneOfTheList) {
  // Two phones as the reference profiles have them (one MAC, two makers).
  const char* const reference_phone = "phonemac=001122AABBCC\nl1exten=201\nl1label=Reception\nl1secret=s3cret\n";
  pbx.tree.write("etc/asterisk/phones.conf",
                 std::string("[201]\nmanufacturer=yealink\n") + reference_phone +
                     "[202]\nen_provision=no\nmanufacturer=grandstream\nphonemac=00AABBCCDDEE\n"
                     "[203]\nmanufacturer=snom\n"
                     "[204]\nmanufacturer=Grandstream\ntimezone=TZA-8\n" +
                     reference_phone);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(asked_interface, "eth0");
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_EQ(pbx.output(),
            std::string("Your phone manufacturer 'snom' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,"
                        "mocet,cisco,hanlong,lava,fanvil. please check it\n") +
                release_notes());
  EXPECT_EQ(pbx.tree.list("srv/tftpboot"), (std::vector<std::string>{"001122aabbcc.cfg", "cfg001122aabbcc.xml"}));
  // The port came without its CR LF.
  EXPECT_EQ(pbx.tree.read("srv/tftpboot/cfg001122aabbcc.xml"),
            testing::reference("profiles/grandstream/cfg001122aabbcc.xml"));
  EXPECT_EQ(pbx.tree.read("srv/tftpboot/001122aabbcc.cfg"), testing::reference("profiles/yealink/001122aabbcc.cfg"));
}

// A phone without its profile fails the run wherever it stands in the
// list, also when its script ran and failed (it has said so).
TEST_F(Run, ExitStatusFailsWhenAnyPhoneHasNoProfile) {
  pbx.tree.write(
      "etc/asterisk/phones.conf",
      "[1]\nmanufacturer=nobody\n[2]\nmanufacturer=yealink\nphonemac=001122aabbcc\n[3]\nmanufacturer=nobody\n");
  EXPECT_EQ(run(), 0);
  // The middle phone's profile would replace the directory the first one's
  // model made in this run: it cannot be created.
  pbx.tree.write("etc/asterisk/phones.conf",
                 "[1]\nmanufacturer=mocet\nphonetype=a.xml\nphonemac=001122aabbcc\n"
                 "[2]\nmanufacturer=mocet\nphonemac=A\n[3]\nmanufacturer=nobody\n");
  EXPECT_EQ(run(), -1);
  pbx.shell.execute = false;
  pbx.shell.fake_status = 256;
  pbx.tree.write("etc/asterisk/phones.conf",
                 "[1]\nmanufacturer=mocet\nphonetype=IP3062\nphonemac=0019f3000011\n[2]\nmanufacturer=nobody\n");
  EXPECT_EQ(run(), -1);
  EXPECT_NE(pbx.output().find("Creating directory failed!\n"), std::string::npos);
}

// The PBX keeps 19 characters of port, line ending included; a longer
// text is no port, and nothing changes.
TEST_F(Run, PortTextLongerThanThePbxKeepsChangesNothing) {
  pbx.tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n");
  const struct {
    std::string port;
    bool fits;
  } cases[] = {
      {std::string(18, '5') + "\n", true},    {std::string(17, '5') + "\r\n", true},
      {std::string(19, '5'), true},           {std::string(19, '5') + "\n", false},
      {std::string(18, '5') + "\r\n", false}, {std::string(200, '5') + "\n", false},
  };
  for (const auto& c : cases) {
    pbx.tree.write("etc/asterisk/sip.conf", "udpbindaddr=0.0.0.0:" + c.port);
    pbx.tree.write("srv/tftpboot/old.cfg", "stale\n");
    pbx.clear_output();
    EXPECT_EQ(run(), c.fits ? 0 : -1) << c.port;
    EXPECT_EQ(pbx.tree.exists("srv/tftpboot/old.cfg"), !c.fits) << c.port;
    if (!c.fits) {
      EXPECT_EQ(pbx.output(), "The SIP port in " + pbx.tree.root() +
                                  "/etc/asterisk/sip.conf is longer than 19 characters, nothing changed; correct its "
                                  "udpbindaddr line.\n");
    }
  }
}

TEST_F(Run, MissingPhoneListLeavesTheTreeUntouched) {
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(pbx.output(), "File: " + pbx.tree.root() + "/etc/asterisk/phones.conf is not open ,fail.\n");
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_EQ(pbx.tree.list("srv/tftpboot"),
            (std::vector<std::string>{"MOCET/", "MOCET/old/", "MOCET/old/x.xml", "old.cfg"}));
}

// A directory, a FIFO or a device where a PBX file should be is a missing
// file: reported, and nothing waits on it.
TEST_F(Run, InputsThatAreNoRegularFilesCountAsMissing) {
  const std::string etc = pbx.tree.root() + "/etc/asterisk/";
  std::filesystem::remove(etc + "sip.conf");
  ASSERT_EQ(::mkfifo((etc + "sip.conf").c_str(), 0600), 0);
  std::filesystem::remove(etc + "udhcpd_gui.conf");
  std::filesystem::create_directory(etc + "udhcpd_gui.conf");
  for (const bool fifo : {false, true}) {
    if (fifo)
      ASSERT_EQ(::mkfifo((etc + "phones.conf").c_str(), 0600), 0);
    else
      std::filesystem::create_directory(etc + "phones.conf");
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(pbx.output(), "cannot open " + etc + "sip.conf file,please check.\ncannot open " + etc +
                                "udhcpd_gui.conf file,please check.\nFile: " + etc +
                                "phones.conf is not open ,fail.\n");
    EXPECT_TRUE(pbx.tree.exists("srv/tftpboot/old.cfg"));
    std::filesystem::remove(etc + "phones.conf");
    pbx.clear_output();
  }
}

// A list that cannot be read gives the phones no new profiles, and takes
// none of their current ones away.
TEST_F(Run, UnreadablePhoneListLeavesTheTreeUntouched) {
  std::filesystem::create_symlink("/proc/self/mem", pbx.tree.path("etc/asterisk/phones.conf"));  // reads fail: EIO
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(pbx.output(), "File: " + pbx.tree.root() + "/etc/asterisk/phones.conf is not open ,fail.\n");
  EXPECT_TRUE(pbx.tree.exists("srv/tftpboot/old.cfg"));
}

// Memory that runs out after the first phone ends the run as a read error
// does: what was handled is published, nothing stale goes.
TEST_F(Run, MemoryExhaustedAfterTheFirstPhoneIsAReadError) {
  struct ExhaustedShell : Shell {
    int run(const std::string&) override { throw std::bad_alloc(); }
  } exhausted;
  pbx.tree.write("etc/asterisk/phones.conf",
                 "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n[2]\nmanufacturer=mocet\nphonemac=001122aabbcd\n");
  EXPECT_EQ(run_autoprov(pbx.paths, pbx.console, exhausted, [](const std::string&) { return std::string("10.1.2.3"); }),
            -1);
  EXPECT_EQ(pbx.output(),
            "cannot read " + pbx.tree.root() + "/etc/asterisk/phones.conf file,please check.\n" + release_notes());
  EXPECT_EQ(pbx.tree.list("srv/tftpboot"),
            (std::vector<std::string>{"001122aabbcc.cfg", "MOCET/", "MOCET/old/", "MOCET/old/x.xml", "old.cfg"}));
}

// A TFTP root that is no directory (a file, a symlink to nothing): one line,
// nothing changed, and no phone is tried.
TEST_F(Run, TftpRootThatIsNoDirectoryStopsTheRun) {
  pbx.tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n");
  std::filesystem::remove_all(pbx.tree.path("srv/tftpboot"));
  for (const bool file : {true, false}) {
    if (file)
      pbx.tree.write("srv/tftpboot", "not a directory");
    else
      std::filesystem::create_symlink(pbx.tree.path("srv/none"), pbx.tree.path("srv/tftpboot"));
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(pbx.output(), "The TFTP root " + pbx.tree.root() +
                                "/srv/tftpboot/ is no directory, nothing changed; remove what stands there and make it "
                                "a directory.\n");
    EXPECT_EQ(pbx.tree.list("srv"), std::vector<std::string>{"tftpboot"});
    std::filesystem::remove(pbx.tree.path("srv/tftpboot"));
    pbx.clear_output();
  }
}

TEST_F(Run, ListWithoutSectionsStillEmptiesTheRoot) {
  pbx.tree.write("etc/asterisk/phones.conf", "; no phones yet\nmanufacturer=yealink\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(pbx.output(), release_notes());
  EXPECT_TRUE(pbx.tree.list("srv/tftpboot").empty());
}

TEST_F(Run, MissingPbxFilesAreReportedAndDefaultsUsed) {
  std::filesystem::remove(pbx.tree.path("etc/asterisk/sip.conf"));
  std::filesystem::remove(pbx.tree.path("etc/asterisk/udhcpd_gui.conf"));
  pbx.tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(asked_interface, "eth0");
  const std::string etc = pbx.tree.root() + "/etc/asterisk/";
  EXPECT_EQ(pbx.output(), "cannot open " + etc + "sip.conf file,please check.\n" + "cannot open " + etc +
                              "udhcpd_gui.conf file,please check.\n" + release_notes());
  EXPECT_NE(pbx.tree.read("srv/tftpboot/001122aabbcc.cfg").find("sip_server_port = 5060\n"), std::string::npos);
}

TEST_F(Run, NoAddressLeavesTheProfilesThePhonesHaveNow) {
  pbx.tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\n");
  no_address = true;
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(pbx.output(), "cannot get the IPv4 address of interface eth0,please check.\n");
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_TRUE(pbx.tree.exists("srv/tftpboot/old.cfg"));
}

// The installed program itself, on a staging tree, with the address of the
// machine's real eth0.
TEST(Binary, RunsOnAStagingTree) {
  const std::optional<std::string> eth0 = get_local_ip("eth0");
  if (!eth0) GTEST_SKIP() << "this machine has no eth0 with an IPv4 address";
  testing::TempTree tree;
  tree.write("etc/asterisk/udhcpd_gui.conf", "interface eth0\n");
  tree.write("etc/asterisk/sip.conf", "udpbindaddr=0.0.0.0:5060\n");
  tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n");
  tree.mkdir("srv/tftpboot");
  const std::string command =
      std::string(AUTOPROV_RUN_PREFIX AUTOPROV_BINARY) + " --root " + tree.root() + " > " + tree.path("out");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tree.read("out"), release_notes());
  EXPECT_NE(tree.read("srv/tftpboot/001122aabbcc.cfg").find("account.1.sip_server_host = " + *eth0 + "\n"),
            std::string::npos);
}

// --address stands in for the kernel's answer, whatever the interface.
TEST(Binary, GivenAddressNeedsNoInterface) {
  testing::TempTree tree;
  tree.write("etc/asterisk/udhcpd_gui.conf", "interface eth97\n");
  tree.write("etc/asterisk/sip.conf", "udpbindaddr=0.0.0.0:5060\n");
  tree.write("etc/asterisk/phones.conf", "[1]\nmanufacturer=yealink\nphonemac=001122aabbcc\n");
  tree.mkdir("srv/tftpboot");
  const std::string command = std::string(AUTOPROV_RUN_PREFIX AUTOPROV_BINARY) + " --root " + tree.root() +
                              " --address 10.20.30.40 > " + tree.path("out");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(tree.read("out"), release_notes());
  EXPECT_NE(tree.read("srv/tftpboot/001122aabbcc.cfg").find("account.1.sip_server_host = 10.20.30.40\n"),
            std::string::npos);
}

// A staging tree with one house-brand phone, whose time zone script must
// run to its end for the profile to be right.
struct StagedPbx {
  StagedPbx() {
    tree.write("etc/asterisk/phones.conf",
               "[1]\nmanufacturer=talvo\nphonetype=Q59\nphonemac=001122aabbcc\n"
               "[2]\nmanufacturer=mocet\nphonetype=M1\nphonemac=001122aabbcd\n");
    tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
    tree.write("srv/tftpboot/old.cfg", "stale");
  }
  std::string command(const std::string& redirections) const {
    return std::string(AUTOPROV_RUN_PREFIX AUTOPROV_BINARY) + " --root " + tree.root() + " --address 10.0.0.1 " +
           redirections;
  }
  int run(const std::string& redirections) const {
    const int status = std::system(command(redirections).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void expect_provisioned() const {
    EXPECT_EQ(tree.list("srv/tftpboot"), (std::vector<std::string>{"001122aabbcc", "001122aabbcc.cfg", "MOCET/",
                                                                   "MOCET/M1/", "MOCET/M1/001122aabbcd.xml"}));
    EXPECT_NE(tree.read("srv/tftpboot/001122aabbcc.cfg").find("\nTime Zone          :32\n"), std::string::npos);
  }
  testing::TempTree tree;
};

// Output that nobody reads changes nothing of the run: closed standard
// output, a reader that has gone before the first line.
TEST(Binary, OutputThatNobodyReadsChangesNothing) {
  for (const char* redirections : {">&-", "| true", ">&- 2>&-"}) {
    StagedPbx staged;
    EXPECT_EQ(staged.run(std::string(redirections) == "| true" ? "| (exec 0<&-; sleep 0)" : redirections), 0)
        << redirections;
    staged.expect_provisioned();
  }
}

// Profiles the TFTP server (another user) can read, whatever the umask.
TEST(Binary, ProfilesReadableAndDirectoriesSearchable) {
  StagedPbx staged;
  EXPECT_EQ(std::system(("umask 077; " + staged.command("> /dev/null")).c_str()), 0);
  staged.expect_provisioned();
  for (const char* name : {"001122aabbcc", "001122aabbcc.cfg", "MOCET/M1/001122aabbcd.xml", "MOCET", "MOCET/M1"}) {
    struct stat st {};
    ASSERT_EQ(::stat(staged.tree.path(std::string("srv/tftpboot/") + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0755u : 0644u) << name;
  }
}

// A second run waits for the one holding the TFTP root, then does its
// whole job. The holder here is the test; the run is seen waiting in
// /proc/locks before it is let go.
TEST(Binary, SecondRunWaitsForTheFirst) {
  StagedPbx staged;
  staged.tree.mkdir("run");
  const int held = ::open(staged.tree.path("run/autoprov.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t run = ::fork();
  if (run == 0) {
    ::close(held);
    const std::string command = staged.command("> /dev/null 2> " + staged.tree.path("stderr"));
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  bool waiting = false;
  for (int i = 0; i < 3000 && !waiting; ++i) {  // at most 30 s on a slow emulator
    ::usleep(10000);
    waiting = testing::read_file("/proc/locks").find("-> FLOCK") != std::string::npos;
  }
  EXPECT_TRUE(waiting);
  EXPECT_TRUE(staged.tree.exists("srv/tftpboot/old.cfg"));  // untouched while it waits
  ::close(held);
  int status = 0;
  ASSERT_EQ(::waitpid(run, &status, 0), run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  staged.expect_provisioned();
  EXPECT_EQ(staged.tree.read("stderr"), "");  // nobody is looking: it waits silently
}

// The caller's signal state: stop signals blocked in the mask it hands
// down are unblocked; SIGTERM stops the run even when the caller ignored
// it; a SIGHUP or SIGINT it ignores (nohup, a background job) stays
// ignored. Each run is caught while it waits for the lock the test holds.
TEST(Binary, CallersSignalState) {
  struct Case {
    const char* name;
    int signal;
    bool block;     // else ignore
    int exit_code;  // 0: the signal changed nothing, the run finished
  };
  const Case cases[] = {
      {"SIGTERM blocked", SIGTERM, true, 143},
      {"SIGINT blocked", SIGINT, true, 130},
      {"SIGHUP blocked", SIGHUP, true, 129},
      {"SIGTERM ignored", SIGTERM, false, 143},
      {"nohup", SIGHUP, false, 0},
      {"background job", SIGINT, false, 0},
  };
  for (const Case& c : cases) {
    StagedPbx staged;
    staged.tree.mkdir("run");
    const int held = ::open(staged.tree.path("run/autoprov.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const pid_t run = ::fork();
    if (run == 0) {
      if (c.block) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, c.signal);
        sigprocmask(SIG_BLOCK, &set, nullptr);
      } else {
        std::signal(c.signal, SIG_IGN);
      }
      const std::string command = "exec " + staged.command("> " + staged.tree.path("stdout") + " 2>/dev/null");
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    bool waiting = false;
    for (int i = 0; i < 3000 && !waiting; ++i) {
      ::usleep(10000);
      waiting = testing::read_file("/proc/locks").find("-> FLOCK") != std::string::npos;
    }
    EXPECT_TRUE(waiting) << c.name;
    ASSERT_EQ(::kill(run, c.signal), 0);
    int status = 0;
    if (c.exit_code == 0) {
      ::usleep(200000);
      EXPECT_EQ(::waitpid(run, &status, WNOHANG), 0) << c.name << ": stopped by a signal its caller ignores";
    }
    ::close(held);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    EXPECT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << c.name;
    if (c.exit_code != 0)
      EXPECT_EQ(staged.tree.read("stdout").rfind("Interrupted by SIG", 0), 0u) << c.name << staged.tree.read("stdout");
    else
      staged.expect_provisioned();
  }
}

// No lock, no run: where the lock cannot be taken (no directory for it, a
// directory with entries at its path) nothing changes, and one line says
// what to do.
TEST(Binary, NoRunWithoutTheLock) {
  for (const char* in_the_way : {"run", "run/autoprov.lock/entry"}) {
    StagedPbx staged;
    staged.tree.write(in_the_way, "in the way");
    EXPECT_EQ(staged.run("> " + staged.tree.path("stdout") + " 2>&1"), 255) << in_the_way;
    const std::string lock = staged.tree.root() + "/run/autoprov.lock";
    const std::string reason = std::string(in_the_way) == "run" ? "Not a directory" : "Directory not empty";
    EXPECT_EQ(staged.tree.read("stdout"),
              "cannot take the run lock " + lock + " (" + reason + "),nothing changed; make " + staged.tree.root() +
                  "/run/ writable and remove what stands at " + lock + ", then run again.\n");
    EXPECT_EQ(staged.tree.list("srv/tftpboot"), std::vector<std::string>{"old.cfg"});
    EXPECT_EQ(staged.tree.read(in_the_way), "in the way");
  }
}

// A command run with its standard error (and with `both`, its standard
// output too) on a pseudo-terminal: what the terminal got, and how it ended.
struct OnTerminal {
  std::string seen;
  int exit_status = -1;
};
OnTerminal on_terminal(const std::string& command, bool both) {
  OnTerminal result;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
  const std::string terminal = ::ptsname(master);
  const pid_t run = ::fork();
  if (run == 0) {
    ::setsid();
    const int slave = ::open(terminal.c_str(), O_RDWR);
    if (both) ::dup2(slave, STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
    result.seen.append(buffer, static_cast<std::size_t>(n));
  int status = 0;
  if (::waitpid(run, &status, 0) == run && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  ::close(master);
  return result;
}

// Where a person looks (a terminal) a run shows its progress and ends with
// a summary; into a file nothing of it goes, and standard output is the same.
TEST(Binary, ProgressAndSummaryOnATerminalOnly) {
  StagedPbx staged;
  const OnTerminal run = on_terminal(staged.command("> " + staged.tree.path("stdout.tty")), false);
  const std::string& seen = run.seen;
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(seen.find("\r2 phones: 2 provisioned, 0 switched off, 0 refused, 0 failed; messages on standard output"),
            std::string::npos)
      << seen;

  StagedPbx quiet;
  EXPECT_EQ(quiet.run("> " + quiet.tree.path("stdout") + " 2> " + quiet.tree.path("stderr")), 0);
  EXPECT_EQ(quiet.tree.read("stderr"), "");
  std::string on_tty = staged.tree.read("stdout.tty");
  for (std::size_t at; (at = on_tty.find(staged.tree.root())) != std::string::npos;)
    on_tty.replace(at, staged.tree.root().size(), quiet.tree.root());
  EXPECT_EQ(on_tty, quiet.tree.read("stdout"));
}

// What a terminal shows of `bytes`: carriage returns go back to the
// start of the line, ESC [ K clears the rest of it, characters overwrite.
std::vector<std::string> terminal_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.push_back(line);
      line.clear();
      column = 0;
    } else if (bytes.compare(i, 3, "\033[K") == 0) {
      line.resize(column);
      i += 2;
    } else {
      if (column < line.size())
        line[column] = c;
      else
        line += c;
      ++column;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Both streams on the terminal (an admin typing autoprov): every message
// starts a line of its own, as a run into a file prints it, and the summary
// counts what the tree holds: a phone without its profile has failed.
TEST(Binary, BothStreamsOnATerminalStayReadable) {
  const char* const kList =
      "[1]\nmanufacturer=yealink\nphonemac=001565aabb01\n"
      "[2]\nmanufacturer=Yealnk\nphonemac=001565aabb02\n"
      "[3]\nmanufacturer=yealink\nen_provision=no\nphonemac=001565aabb03\n"
      "[4]\nmanufacturer=Lava telecom\nphonetype=LV-2SB(-P)\nphonemac=00d0a1aabb04\n"
      "[5]\nmanufacturer=mocet\nphonetype=M1\nphonemac=0019f3aabb05\n";
  StagedPbx staged;
  staged.tree.write("etc/asterisk/phones.conf", kList);
  const OnTerminal run = on_terminal(staged.command(""), true);
  const std::string& seen = run.seen;
  EXPECT_EQ(run.exit_status, 255);
  std::vector<std::string> shown = terminal_lines(seen);
  const std::string summary =
      "5 phones: 2 provisioned, 1 switched off, 1 refused, 1 failed; messages on standard output";
  const auto at = std::find(shown.begin(), shown.end(), summary);
  ASSERT_NE(at, shown.end()) << seen;
  shown.erase(at);
  EXPECT_EQ(staged.tree.list("srv/tftpboot"),
            (std::vector<std::string>{"001565aabb01.cfg", "MOCET/", "MOCET/M1/", "MOCET/M1/0019f3aabb05.xml"}));

  StagedPbx quiet;
  quiet.tree.write("etc/asterisk/phones.conf", kList);
  EXPECT_EQ(quiet.run("> " + quiet.tree.path("out") + " 2>&1"), 255);
  std::vector<std::string> printed = terminal_lines(quiet.tree.read("out"));
  for (std::string& line : shown)
    for (std::size_t pos; (pos = line.find(staged.tree.root())) != std::string::npos;)
      line.replace(pos, staged.tree.root().size(), quiet.tree.root());
  std::sort(shown.begin(), shown.end());
  std::sort(printed.begin(), printed.end());
  EXPECT_EQ(shown, printed) << seen;
}

// One phone is "1 phone"; the line is cleared before any output, and the
// summary ends it.
TEST(Progress, SaysOnePhoneAndClearsItsLineForOutput) {
  testing::TempTree tree;
  std::FILE* terminal = std::fopen(tree.path("terminal").c_str(), "w+");
  std::FILE* out = std::fopen(tree.path("out").c_str(), "w+");
  ASSERT_TRUE(terminal && out);
  Console console(out);
  {
    Progress progress(terminal, console);
    PhoneSection section;
    section.header = "[201]";
    section.line = 3;
    progress.phone(section, PhoneFate::provisioned);
    console.line("a message");
    progress.finish();
  }
  std::fclose(terminal);
  std::fclose(out);
  EXPECT_EQ(tree.read("terminal"),
            "\r1 phone, now [201] line 3\033[K\r\033[K"
            "\r1 phone: 1 provisioned, 0 switched off, 0 refused, 0 failed; messages on standard output\033[K\n");
  EXPECT_EQ(tree.read("out"), "a message\n");
}

// Anyone may open the TFTP root; a lock held on it holds no run back.
TEST(Binary, LockOnTheTftpRootHoldsNothing) {
  StagedPbx staged;
  const int held = ::open(staged.tree.path("srv/tftpboot").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_EQ(staged.run("> /dev/null"), 0);
  staged.expect_provisioned();
  ::close(held);
}

TEST(Binary, MissingPhoneListExitsWith255) {
  testing::TempTree tree;
  tree.write("etc/asterisk/udhcpd_gui.conf", "interface lo-but-eth0\n");
  const std::string command =
      std::string(AUTOPROV_RUN_PREFIX AUTOPROV_BINARY) + " --root " + tree.root() + " > " + tree.path("out");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
}

}  // namespace
}  // namespace autoprov
