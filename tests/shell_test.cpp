#include "base/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "base/files.h"
#include "base/line_reader.h"
#include "support/fake_pbx.h"

namespace autoprov {
namespace {

class SystemShellTest : public ::testing::Test {
 protected:
  testing::FakePbx pbx;
  SystemShell shell{pbx.console};
};

TEST_F(SystemShellTest, OutputIsRelayedInOrderAndTheStatusIsTheCommands) {
  pbx.console.line("before");
  EXPECT_EQ(shell.run("echo one; echo two"), 0);
  pbx.console.line("after");
  EXPECT_NE(shell.run("exit 3"), 0);
  EXPECT_EQ(pbx.output(), "before\none\ntwo\nafter\n");
}

// Nothing of the caller's environment steers a command or a bash script.
TEST_F(SystemShellTest, CleanEnvironment) {
  const std::string canary = pbx.tree.path("canary");
  pbx.tree.write("evil_env", "touch " + canary + "\n");
  ::setenv("BASH_ENV", pbx.tree.path("evil_env").c_str(), 1);
  ::setenv("ENV", pbx.tree.path("evil_env").c_str(), 1);
  ::setenv("IFS", "/", 1);
  ::setenv("CDPATH", "/tmp", 1);
  ::setenv("PATH", pbx.tree.root().c_str(), 1);
  ::setenv("SHELLOPTS", "xtrace", 1);
  const int status = shell.run("bash -c 'echo \"$PATH|$IFS|$CDPATH|$ENV\"'; env | grep -v '^PWD=\\|^SHLVL=\\|^_='");
  for (const char* name : {"BASH_ENV", "ENV", "IFS", "CDPATH", "SHELLOPTS"}) ::unsetenv(name);
  ::setenv("PATH", "/usr/sbin:/usr/bin:/sbin:/bin", 1);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(pbx.tree.exists("canary"));
  EXPECT_EQ(pbx.output(), "/usr/sbin:/usr/bin:/sbin:/bin| \t\n||\nPATH=/usr/sbin:/usr/bin:/sbin:/bin\n");
}

// The phone list, the lock and the profiles stay the tool's own.
TEST_F(SystemShellTest, CommandsInheritNoDescriptorOfTheTool) {
  pbx.tree.write("etc/asterisk/phones.conf", "[1]\n");
  LineReader list(pbx.paths.phones_conf());
  RunLock lock(pbx.paths.lock_file());
  ASSERT_TRUE(lock.take([] { return false; }, [] { return true; }));
  EXPECT_EQ(shell.run("ls /proc/self/fd"), 0);
  EXPECT_EQ(pbx.output(), "0\n1\n2\n3\n");  // 3 is ls's own listing of the directory
}

// A command whose reader has gone dies of SIGPIPE, as it would from a
// terminal, even though the tool itself ignores it; no signal is blocked.
TEST_F(SystemShellTest, CommandsGetDefaultSignalHandling) {
  std::signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(shell.run("grep '^SigBlk' /proc/self/status; "
                      "ignored=$(awk '/^SigIgn/ {print $2}' /proc/self/status); echo $((0x$ignored & 0x1000))"),
            0);
  std::signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(pbx.output(), "SigBlk:\t0000000000000000\n0\n");
}

// True once process `pid` is gone or a corpse its new parent has not yet
// reaped (a killed process is reaped by init a moment later).
bool ended(const std::string& pid) {
  const std::string stat = "/proc/" + pid + "/stat";
  for (int tries = 0; tries < 500; ++tries) {
    if (!std::filesystem::exists(stat) || testing::read_file(stat).find(") Z ") != std::string::npos) return true;
    ::usleep(10000);
  }
  return false;
}

// A command ends when its shell exits: what it left running in its group
// is ended, and the relay does not wait for it; what was written before
// still arrives in order.
TEST_F(SystemShellTest, WhatACommandLeavesBehindEndsWithIt) {
  const std::string pid_file = pbx.tree.path("pid");
  EXPECT_EQ(shell.run("echo one; while :; do sleep 1; done & printf $! > " + pid_file + "; echo two"), 0);
  pbx.console.line("after");
  EXPECT_EQ(pbx.output(), "one\ntwo\nafter\n");
  EXPECT_TRUE(ended(testing::read_file(pid_file)));
}

TEST_F(SystemShellTest, CommandsRunInAGroupOfTheirOwnWithNoInput) {
  EXPECT_EQ(shell.run("[ $(cut -d' ' -f5 /proc/$$/stat) = $$ ] && echo own; readlink /proc/$$/fd/0"), 0);
  EXPECT_EQ(pbx.output(), "own\n/dev/null\n");
}

TEST(SystemShellNotStarted, IsTold) {
  testing::FakePbx pbx;
  SystemShell shell(pbx.console, pbx.tree.path("no/sh"));
  EXPECT_EQ(shell.run("true"), Shell::kNotStarted);
}

// Standard output that nobody reads any more: the tool and its commands
// go on, their lines go nowhere.
TEST(ConsoleWithoutReader, RunGoesOnAndOutputIsDropped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* out = ::fdopen(fds[1], "w");
  Console console(out);
  SystemShell shell(console);
  console.line("lost");
  console.flush();
  testing::TempTree tree;
  const std::string done = tree.path("done");
  EXPECT_EQ(shell.run("echo trace; echo more; touch " + done), 0);
  console.line("lost too");
  console.flush();
  std::signal(SIGPIPE, SIG_DFL);
  std::fclose(out);
  EXPECT_TRUE(tree.exists("done"));
}

}  // namespace
}  // namespace autoprov
