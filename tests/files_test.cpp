#include "base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/tree.h"
#include "support/temp_tree.h"

namespace autoprov {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ClearDirectory, RemovesWhatRmRfStarRemoves) {
  testing::TempTree tree;
  tree.write("root/a.cfg", "x");
  tree.write("root/MOCET/M1/.hidden", "x");  // inside a directory, dot files go too
  tree.write("root/.keep", "kept");          // at the top, dot files stay
  tree.write("outside/secret", "kept");
  fs::create_symlink(tree.path("outside"), tree.path("root/link"));
  fs::create_symlink(tree.path("outside/secret"), tree.path("root/file_link"));
  const ClearOutcome outcome = clear_directory(tree.path("root") + "/");
  EXPECT_EQ(outcome.not_removed, 0u);
  EXPECT_FALSE(outcome.unreadable);
  EXPECT_EQ(tree.list("root"), std::vector<std::string>{".keep"});
  EXPECT_EQ(tree.read("outside/secret"), "kept");  // links are removed, never followed
}

// More names than fit on one command line.
TEST(ClearDirectory, AnyNumberOfEntries) {
  testing::TempTree tree;
  tree.mkdir("root");
  for (int i = 0; i < 70000; ++i) {
    const int fd =
        ::open(tree.path("root/00112233" + std::to_string(100000 + i) + ".cfg").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  EXPECT_EQ(clear_directory(tree.path("root") + "/").not_removed, 0u);
  EXPECT_TRUE(tree.list("root").empty());
}

TEST(ClearDirectory, MissingDirectoryIsEmptyAndAFileIsNot) {
  testing::TempTree tree;
  EXPECT_FALSE(clear_directory(tree.path("none/")).unreadable);
  tree.write("file", "");
  EXPECT_TRUE(clear_directory(tree.path("file") + "/").unreadable);
}

TEST(WritePrivateFile, OwnerOnlyWhateverTheUmask) {
  testing::TempTree tree;
  const mode_t old = ::umask(0);
  EXPECT_EQ(write_private_file(tree.path("s"), "#! /bin/bash\n"), FileWrite::written);
  ::umask(0777);
  EXPECT_EQ(write_private_file(tree.path("t"), "#! /bin/bash\n"), FileWrite::written);
  ::umask(old);
  EXPECT_EQ(mode_of(tree.path("s")), 0700u);
  EXPECT_EQ(mode_of(tree.path("t")), 0700u);
}

// Somebody who could write the old file, or still holds it open, cannot
// reach the new one; a planted link leads nowhere.
TEST(WritePrivateFile, ReplacesAnExistingFileAndNeverFollowsALink) {
  testing::TempTree tree;
  tree.write("s", "planted");
  ASSERT_EQ(::chmod(tree.path("s").c_str(), 0666), 0);
  const int held = ::open(tree.path("s").c_str(), O_WRONLY);
  ASSERT_GE(held, 0);
  EXPECT_EQ(write_private_file(tree.path("s"), "ours\n"), FileWrite::written);
  ASSERT_EQ(::write(held, "evil", 4), 4);
  ::close(held);
  EXPECT_EQ(tree.read("s"), "ours\n");
  EXPECT_EQ(mode_of(tree.path("s")), 0700u);

  tree.write("target", "keep");
  const mode_t target_mode = mode_of(tree.path("target"));
  fs::create_symlink(tree.path("target"), tree.path("link"));
  EXPECT_EQ(write_private_file(tree.path("link"), "ours\n"), FileWrite::cannot_open);
  EXPECT_EQ(tree.read("target"), "keep");
  EXPECT_EQ(mode_of(tree.path("target")), target_mode);
}

// New files only: readable by the TFTP server whatever the umask, never
// over what stands at the path, never through a link.
TEST(WriteNewFile, ReadableByTheTftpServerAndNeverOverAnything) {
  testing::TempTree tree;
  const mode_t old = ::umask(0);
  EXPECT_EQ(write_new_file(tree.path("p"), "x"), FileWrite::written);
  ::umask(old);
  EXPECT_EQ(mode_of(tree.path("p")), 0644u);
  EXPECT_EQ(write_new_file(tree.path("p"), "y"), FileWrite::cannot_open);
  EXPECT_EQ(tree.read("p"), "x");
  tree.write("target", "keep");
  fs::create_symlink(tree.path("target"), tree.path("link"));
  EXPECT_EQ(write_new_file(tree.path("link"), "y"), FileWrite::cannot_open);
  EXPECT_EQ(tree.read("target"), "keep");
  EXPECT_EQ(write_new_file(tree.path("no/such/p"), "x"), FileWrite::cannot_open);
}

// A file is taken as published only as the tool publishes it.
TEST(FileHolds, OnlyARegularFileOfOneNameOwnedByTheToolWithMode0644) {
  testing::TempTree tree;
  ASSERT_EQ(write_new_file(tree.path("p"), "bytes"), FileWrite::written);
  EXPECT_TRUE(file_holds(tree.path("p"), "bytes"));
  EXPECT_FALSE(file_holds(tree.path("p"), "other"));
  EXPECT_FALSE(file_holds(tree.path("p"), "byte"));
  fs::create_symlink(tree.path("p"), tree.path("link"));
  EXPECT_FALSE(file_holds(tree.path("link"), "bytes"));
  ASSERT_EQ(::chmod(tree.path("p").c_str(), 0664), 0);
  EXPECT_FALSE(file_holds(tree.path("p"), "bytes"));
  ASSERT_EQ(::chmod(tree.path("p").c_str(), 0644), 0);
  ASSERT_EQ(::link(tree.path("p").c_str(), tree.path("second").c_str()), 0);
  EXPECT_FALSE(file_holds(tree.path("p"), "bytes"));
}

bool take(RunLock& lock) {
  return lock.take([] { return false; }, [] { return true; });  // never waits for a held lock
}

TEST(RunLock, OnlyTheOwnerCanOpenItAndOneRunHoldsIt) {
  testing::TempTree tree;
  const std::string path = tree.path("run/autoprov.lock");  // its directory is made
  {
    RunLock lock(path);
    EXPECT_TRUE(take(lock));
    EXPECT_EQ(mode_of(path), 0600u);
    RunLock second(path);
    bool told = false;
    EXPECT_FALSE(second.take(
        [&] {
          told = true;
          return false;
        },
        [] { return true; }));
    EXPECT_TRUE(told);
  }
  RunLock again(path);
  EXPECT_TRUE(take(again));
}

// Whatever else stands at the lock path is replaced by root's own file
// before it is locked (never followed, never written through); another
// user's lock on the old file holds nothing back.
TEST(RunLock, WhatElseStandsThereIsReplaced) {
  struct Case {
    const char* name;
    void (*make)(testing::TempTree&, const std::string&);
  };
  const Case cases[] = {
      {"symlink", [](testing::TempTree& t, const std::string& p) { fs::create_symlink(t.path("elsewhere"), p); }},
      {"group-readable",
       [](testing::TempTree& t, const std::string& p) {
         t.write("run/autoprov.lock", "");
         ::chmod(p.c_str(), 0644);
       }},
      {"hard link",
       [](testing::TempTree& t, const std::string& p) {
         t.write("run/autoprov.lock", "");
         ::chmod(p.c_str(), 0600);
         ASSERT_EQ(::link(p.c_str(), t.path("second_name").c_str()), 0);
       }},
      {"FIFO", [](testing::TempTree&, const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"empty directory", [](testing::TempTree&, const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    testing::TempTree tree;
    tree.mkdir("run");
    const std::string path = tree.path("run/autoprov.lock");
    c.make(tree, path);
    const int held = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (held >= 0) (void)::flock(held, LOCK_EX | LOCK_NB);  // another user's hold on what stood there
    RunLock lock(path);
    EXPECT_TRUE(take(lock)) << c.name;
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << c.name;
    EXPECT_TRUE(S_ISREG(after.st_mode)) << c.name;
    EXPECT_EQ(after.st_mode & 07777, 0600u) << c.name;
    EXPECT_EQ(after.st_nlink, 1u) << c.name;
    EXPECT_FALSE(fs::exists(tree.path("elsewhere"))) << c.name;
    if (held >= 0) ::close(held);
  }
}

// A directory with entries (someone's files) and a path that cannot be
// made mean no lock; nothing there is removed.
TEST(RunLock, NoLockWhereItCannotBeMade) {
  testing::TempTree tree;
  tree.write("run/autoprov.lock/keep", "x");
  RunLock in_the_way(tree.path("run/autoprov.lock"));
  EXPECT_FALSE(take(in_the_way));
  EXPECT_EQ(in_the_way.error(), ENOTEMPTY);
  EXPECT_EQ(tree.read("run/autoprov.lock/keep"), "x");
  tree.write("file", "");
  RunLock no_directory(tree.path("file/autoprov.lock"));
  EXPECT_FALSE(take(no_directory));
  EXPECT_EQ(no_directory.error(), ENOTDIR);
}

}  // namespace
}  // namespace autoprov
