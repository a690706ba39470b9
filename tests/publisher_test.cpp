#include "base/publisher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_tree.h"

namespace autoprov {
namespace {

namespace fs = std::filesystem;

class Publishing : public ::testing::Test {
 protected:
  Publishing() { tree.mkdir("root"); }
  std::string at(const std::string& name) const { return tree.path("root/" + name); }
  struct stat stat_of(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(at(name).c_str(), &st), 0) << name;
    return st;
  }
  testing::TempTree tree;
  Publisher publisher{tree.path("root/")};
};

// Whatever stood at the final name is replaced by the new file itself:
// a symlink is not followed, a file another name shares is not written
// through, a directory the previous run left goes.
TEST_F(Publishing, ReplacesWhateverStoodThereWithoutFollowingIt) {
  tree.write("outside/target", "keep");
  tree.mkdir("root/old_dir/sub");
  tree.write("root/old_dir/sub/x", "old");
  tree.write("root/shared", "old");
  ASSERT_EQ(::link(at("shared").c_str(), tree.path("outside/other_name").c_str()), 0);
  fs::create_symlink(tree.path("outside/target"), at("link"));
  for (const char* name : {"link", "old_dir", "shared", "new"}) {
    EXPECT_EQ(publisher.publish(at(name), "profile\n"), FileWrite::written) << name;
    EXPECT_EQ(tree.read("root/" + std::string(name)), "profile\n") << name;
    EXPECT_TRUE(S_ISREG(stat_of(name).st_mode)) << name;
    EXPECT_EQ(stat_of(name).st_mode & 07777, 0644u) << name;
  }
  EXPECT_EQ(tree.read("outside/target"), "keep");
  EXPECT_EQ(tree.read("outside/other_name"), "old");
  EXPECT_EQ(tree.list("root"), (std::vector<std::string>{"link", "new", "old_dir", "shared"}));
}

// A directory this run published into stays; the file that would replace
// it is not published.
TEST_F(Publishing, WhatThisRunMadeStays) {
  tree.mkdir("root/MOCET");
  ASSERT_EQ(publisher.publish(at("MOCET/x.xml"), "x"), FileWrite::written);
  EXPECT_EQ(publisher.publish(at("MOCET"), "house profile"), FileWrite::cannot_open);
  EXPECT_EQ(tree.read("root/MOCET/x.xml"), "x");
  EXPECT_EQ(tree.list("root"), (std::vector<std::string>{"MOCET/", "MOCET/x.xml"}));
}

// Unchanged stays untouched: the same inode and time, nothing written.
// Anything that is not as the tool publishes it is replaced.
TEST_F(Publishing, UnchangedStaysUntouched) {
  ASSERT_EQ(publisher.publish(at("p"), "same"), FileWrite::written);
  const timeval long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimes(at("p").c_str(), long_ago), 0);
  const ino_t inode = stat_of("p").st_ino;
  Publisher rerun(tree.path("root/"));
  EXPECT_EQ(rerun.publish(at("p"), "same"), FileWrite::written);
  EXPECT_EQ(stat_of("p").st_ino, inode);
  EXPECT_EQ(stat_of("p").st_mtime, 1000);
  ASSERT_EQ(::chmod(at("p").c_str(), 0666), 0);  // someone else could have changed it
  EXPECT_EQ(rerun.publish(at("p"), "same"), FileWrite::written);
  EXPECT_NE(stat_of("p").st_ino, inode);
  EXPECT_EQ(stat_of("p").st_mode & 07777, 0644u);
}

// A draft a command fills reaches its name whole, or not at all.
TEST_F(Publishing, DraftsBesideTheirFinalName) {
  tree.write("root/p", "previous");
  Publisher::Draft draft;
  ASSERT_TRUE(publisher.draft(at("p"), draft));
  EXPECT_EQ(fs::path(draft.temp).parent_path(), fs::path(at("p")).parent_path());
  EXPECT_EQ(fs::path(draft.temp).filename().string().rfind(".autoprov-", 0), 0u);
  testing::write_file(draft.temp, "new");
  EXPECT_EQ(tree.read("root/p"), "previous");  // a phone fetching now gets the previous file
  EXPECT_EQ(publisher.publish(draft), FileWrite::written);
  EXPECT_EQ(tree.read("root/p"), "new");
  ASSERT_TRUE(publisher.draft(at("q"), draft));
  publisher.discard(draft);
  ASSERT_TRUE(publisher.draft(at("r"), draft));
  publisher.discard_drafts();
  EXPECT_EQ(tree.list("root"), std::vector<std::string>{"p"});
}

// At the end: what "rm -rf ROOT//*" removes, less what this run published
// and the directories on the way to it; in those, dot entries go too.
TEST_F(Publishing, StaleEntriesGoLast) {
  for (const char* name : {"old.cfg", "MOCET/Old/x.xml", "MOCET/M1/old.xml", "MOCET/M1/.hidden", ".keep", "sed1x2y3"})
    tree.write("root/" + std::string(name), "old");
  tree.mkdir("root/empty");
  fs::create_symlink(tree.path("outside"), at("link"));
  ASSERT_EQ(publisher.publish(at("MOCET/M1/new.xml"), "new"), FileWrite::written);
  ASSERT_EQ(publisher.publish(at("new.cfg"), "new"), FileWrite::written);
  EXPECT_EQ(tree.list("root"),
            (std::vector<std::string>{".keep", "MOCET/", "MOCET/M1/", "MOCET/M1/.hidden", "MOCET/M1/new.xml",
                                      "MOCET/M1/old.xml", "MOCET/Old/", "MOCET/Old/x.xml", "empty/", "link", "new.cfg",
                                      "old.cfg", "sed1x2y3"}));
  const ClearOutcome outcome = publisher.remove_stale();
  EXPECT_EQ(outcome.not_removed, 0u);
  EXPECT_EQ(tree.list("root"),
            (std::vector<std::string>{".keep", "MOCET/", "MOCET/M1/", "MOCET/M1/new.xml", "new.cfg"}));
}

// A killed run's temporary files go before anything is published; the
// admin's own dot files stay.
TEST_F(Publishing, LeftoversOfAKilledRunGo) {
  for (const char* name : {".autoprov-12-0-p", "MOCET/M1/.autoprov-12-3-x.xml", ".keep", "p"})
    tree.write("root/" + std::string(name), "x");
  EXPECT_EQ(publisher.remove_leftovers().not_removed, 0u);
  EXPECT_EQ(tree.list("root"), (std::vector<std::string>{".keep", "MOCET/", "MOCET/M1/", "p"}));
}

// Before a command makes a model directory: a file or symlink the previous
// run left in its way goes, one this run published stays.
TEST_F(Publishing, TheWayToAModelDirectory) {
  tree.write("root/MOCET", "old file");
  fs::create_symlink("/etc", at("Cisco"));
  publisher.clear_way_to(at("MOCET/M1"));
  publisher.clear_way_to(at("Cisco/SPA"));
  EXPECT_TRUE(tree.list("root").empty());
  ASSERT_EQ(publisher.publish(at("HOUSE"), "this run's"), FileWrite::written);
  publisher.clear_way_to(at("HOUSE/M1"));
  EXPECT_EQ(tree.read("root/HOUSE"), "this run's");
}

}  // namespace
}  // namespace autoprov
