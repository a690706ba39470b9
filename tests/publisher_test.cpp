#include "base/publisher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "support/temp_tree.h"

namespace autoprov {
namespace {

namespace fs = std::filesystem;

class Publishing : public ::testing::Test {
 protected:
  Publishing() { tree.mkdir("root"); }
  std::string full(const std::string& name) const { return tree.path("root/" + name); }
  struct stat stat_of(const std::string& name) const {
    struct stat st {};
    EXPECT_EQ(::lstat(full(name).c_str(), &st), 0) << name;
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
  ASSERT_EQ(::link(full("shared").c_str(), tree.path("outside/other_name").c_str()), 0);
  fs::create_symlink(tree.path("outside/target"), full("link"));
  for (const char* name : {"link", "old_dir", "shared", "new"})
    EXPECT_EQ(publisher.publish(name, "profile\n", name), FileWrite::written) << name;
  EXPECT_TRUE(publisher.commit().empty());
  for (const char* name : {"link", "old_dir", "shared", "new"}) {
    EXPECT_EQ(tree.read("root/" + std::string(name)), "profile\n") << name;
    EXPECT_TRUE(S_ISREG(stat_of(name).st_mode)) << name;
    EXPECT_EQ(stat_of(name).st_mode & 07777, 0644u) << name;
  }
  EXPECT_EQ(tree.read("outside/target"), "keep");
  EXPECT_EQ(tree.read("outside/other_name"), "old");
  publisher.finish();
  EXPECT_EQ(tree.list("root"), (std::vector<std::string>{"link", "new", "old_dir", "shared"}));
}

// A directory this run publishes into stays; the file that would replace
// it is not published.
TEST_F(Publishing, WhatThisRunNeedsStays) {
  tree.mkdir("root/MOCET");
  ASSERT_EQ(publisher.publish("MOCET/x.xml", "x", "x"), FileWrite::written);
  EXPECT_EQ(publisher.publish("MOCET", "house profile", "MOCET"), FileWrite::cannot_open);
  EXPECT_TRUE(publisher.commit().empty());
  EXPECT_EQ(tree.read("root/MOCET/x.xml"), "x");
}

// Unchanged stays untouched: the same inode and time, nothing written.
// Anything that is not as the tool publishes it is replaced.
TEST_F(Publishing, UnchangedStaysUntouched) {
  ASSERT_EQ(publisher.publish("p", "same", "p"), FileWrite::written);
  publisher.commit();
  const timeval long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimes(full("p").c_str(), long_ago), 0);
  const ino_t inode = stat_of("p").st_ino;
  Publisher rerun(tree.path("root/"));
  EXPECT_EQ(rerun.publish("p", "same", "p"), FileWrite::written);
  rerun.commit();
  EXPECT_EQ(stat_of("p").st_ino, inode);
  EXPECT_EQ(stat_of("p").st_mtime, 1000);
  ASSERT_EQ(::chmod(full("p").c_str(), 0666), 0);  // someone else could have changed it
  EXPECT_EQ(rerun.publish("p", "same", "p"), FileWrite::written);
  rerun.commit();
  EXPECT_NE(stat_of("p").st_ino, inode);
  EXPECT_EQ(stat_of("p").st_mode & 07777, 0644u);
}

// Drafts live in the run's own directory, which no phone can read; a
// draft reaches its name whole when its batch is committed, or not at all.
TEST_F(Publishing, DraftsInTheRunsOwnDirectory) {
  tree.write("root/p", "previous");
  Publisher::Draft draft;
  ASSERT_TRUE(publisher.draft("p", draft));
  const fs::path dir = fs::path(draft.temp).parent_path();
  EXPECT_EQ(dir.parent_path(), fs::path(full("")).parent_path());
  EXPECT_EQ(dir.filename().string().rfind(".autoprov-", 0), 0u);
  EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all);
  testing::write_file(draft.temp, "new");
  ASSERT_EQ(publisher.publish(draft, "p"), FileWrite::written);
  EXPECT_EQ(tree.read("root/p"), "previous");  // a phone fetching now gets the previous file
  EXPECT_TRUE(publisher.commit().empty());
  EXPECT_EQ(tree.read("root/p"), "new");
  {
    Publisher::Draft unpublished;
    ASSERT_TRUE(publisher.draft("q", unpublished));
    ASSERT_TRUE(fs::exists(unpublished.temp));
    const std::string temp = unpublished.temp;
    unpublished = Publisher::Draft();  // given up: it goes at once
    EXPECT_FALSE(fs::exists(temp));
    ASSERT_TRUE(publisher.draft("q", unpublished));
  }  // and so does one left unpublished
  EXPECT_EQ(fs::directory_iterator(dir), fs::directory_iterator());
  ASSERT_TRUE(publisher.draft("r", draft));
  testing::write_file(dir.string() + "/sedAb12Cd", "what a script's sed -i left");
  ASSERT_EQ(publisher.publish(draft, "r"), FileWrite::written);
  publisher.abandon();  // the run stops: nothing of its batch or its directory stays
  EXPECT_EQ(tree.list("root"), std::vector<std::string>{"p"});
}

// A final name as long as the file system takes is published: the draft's
// own name is short.
TEST_F(Publishing, LongestNamePublishes) {
  const std::string name(255, 'a');
  ASSERT_EQ(publisher.publish(name, "x", name), FileWrite::written);
  EXPECT_TRUE(publisher.commit().empty());
  EXPECT_EQ(tree.read("root/" + name), "x");
}

// A rename that fails is said at the batch's end under the reported name,
// with its phone; the file that stood there stays, and the rest of the
// batch is published.
TEST_F(Publishing, FailedRenameIsReportedAndKeepsThePrevious) {
  struct Case {
    const char* final;
    const char* reported;
  };
  const Case batch[] = {{"a", "a"},
                        {"MOCET/M1/x.xml", "MOCET//M1/x.xml"},  // MOCET/M1 was never made
                        {"b", "b-as-said"},
                        {"NONE/y", "NONE/y"},
                        {"c", "c"}};
  for (std::size_t phone = 0; phone < std::size(batch); ++phone) {
    publisher.set_phone(phone);
    ASSERT_EQ(publisher.publish(batch[phone].final, "x", batch[phone].reported), FileWrite::written);
  }
  const std::vector<Publisher::Failure> failures = publisher.commit();
  ASSERT_EQ(failures.size(), 2u);
  for (const std::size_t i : {0, 1}) {
    const std::size_t phone = i == 0 ? 1 : 3;
    EXPECT_EQ(failures[i].outcome, FileWrite::cannot_open);
    EXPECT_EQ(failures[i].final, batch[phone].final);
    EXPECT_EQ(failures[i].reported, batch[phone].reported);
    EXPECT_EQ(failures[i].phone, phone);
  }
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(tree.read("root/" + std::string(name)), "x") << name;
  EXPECT_TRUE(tree.list("root").size() <= 4u);  // at most the run's own directory beside them
}

// At the end: what "rm -rf ROOT//*" removes, less what this run planned and
// the directories on the way to it; in those, dot entries go too. A file
// of the plan stays even when its new bytes were never published.
TEST_F(Publishing, StaleEntriesGoLast) {
  for (const char* name :
       {"old.cfg", "MOCET/Old/x.xml", "MOCET/M1/old.xml", "MOCET/M1/.hidden", ".keep", "sed1x2y3", "failed.cfg"})
    tree.write("root/" + std::string(name), "old");
  tree.mkdir("root/empty");
  fs::create_symlink(tree.path("outside"), full("link"));
  ASSERT_EQ(publisher.publish("MOCET/M1/new.xml", "new", ""), FileWrite::written);
  ASSERT_EQ(publisher.publish("new.cfg", "new", ""), FileWrite::written);
  publisher.keep("failed.cfg");
  EXPECT_TRUE(publisher.commit().empty());
  const Publisher::Sweep sweep = publisher.finish();
  EXPECT_EQ(sweep.left.not_removed, 0u);
  EXPECT_FALSE(sweep.storage_failed);
  EXPECT_EQ(tree.list("root"),
            (std::vector<std::string>{".keep", "MOCET/", "MOCET/M1/", "MOCET/M1/new.xml", "failed.cfg", "new.cfg"}));
}

// A killed run's drafts go in the same sweep, wherever they are: its own
// directory, and the temporary names of earlier versions beside profiles.
// The admin's own dot files stay.
TEST_F(Publishing, LeftoversOfAKilledRunGo) {
  for (const char* name : {".autoprov-12-0-p", "MOCET/M1/.autoprov-12-3-x.xml", ".autoprov-Ab12Cd/3", ".keep", "p"})
    tree.write("root/" + std::string(name), "x");
  publisher.keep("p");
  publisher.keep("MOCET/M1/x.xml");
  EXPECT_EQ(publisher.finish().left.not_removed, 0u);
  EXPECT_EQ(tree.list("root"), (std::vector<std::string>{".keep", "MOCET/", "MOCET/M1/", "p"}));
}

// Before a command makes a model directory: a file or symlink the previous
// run left in its way goes, one this run planned stays.
TEST_F(Publishing, TheWayToAModelDirectory) {
  tree.write("root/MOCET", "old file");
  fs::create_symlink("/etc", full("Cisco"));
  publisher.clear_way_to("MOCET/M1");
  publisher.clear_way_to("Cisco/SPA");
  EXPECT_TRUE(tree.list("root").empty());
  tree.write("root/HOUSE", "this run's");
  publisher.keep("HOUSE");
  publisher.clear_way_to("HOUSE/M1");
  EXPECT_EQ(tree.read("root/HOUSE"), "this run's");
}

}  // namespace
}  // namespace autoprov

namespace autoprov {
namespace {

// A batch gives back every draft as it joined: names that share their
// start with the one before (or all of it, or nothing), a shared start of
// 70,000 bytes, reported names apart, numbers at the top of their range.
TEST(DraftBatch, GivesBackEveryDraftAsItJoined) {
  struct Joined {
    unsigned long draft;
    std::size_t phone;
    std::string final;
    std::string reported;
  };
  const std::string long_start(70000, 'a');
  const unsigned long far = std::numeric_limits<unsigned long>::max() - 20;
  const std::vector<Joined> joined = {
      {far, far, "cfg000b82000001.xml", "cfg000b82000001.xml"},
      {far + 1, far, "cfg000b82000002.xml", "cfg000b82000002.xml"},
      {far + 3, far + 2, "cfg000b82000002.xml", "cfg000b82000002.xml"},
      {far + 4, far + 2, "cfg000b82000002.xm", "cfg000b82000002.xm"},
      {far + 5, far + 3, "MOCET/M1/x.xml", "MOCET//M1/x.xml"},
      {far + 6, far + 3, "", ""},
      {far + 7, far + 4, long_start + "1", long_start + "1"},
      {far + 8, far + 5, long_start + "22", "other"},
      {far + 9, far + 6, "y", "y"},
      {far + 10, far + 7, "0004f2000001.cfg", "0004f2000001"},
      {3, 2, "z", "z"},  // numbers that go down come back too
  };
  DraftBatch batch;
  for (int round = 0; round < 2; ++round) {  // a batch cleared starts afresh
    for (const Joined& j : joined) batch.add(j.draft, j.phone, j.final, j.reported);
    std::vector<Joined> given;
    batch.for_each([&](unsigned long draft, std::size_t phone, const std::string& final, const std::string& reported) {
      given.push_back({draft, phone, final, reported});
    });
    ASSERT_EQ(given.size(), joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
      EXPECT_EQ(given[i].draft, joined[i].draft) << i;
      EXPECT_EQ(given[i].phone, joined[i].phone) << i;
      EXPECT_EQ(given[i].final, joined[i].final) << i;
      EXPECT_EQ(given[i].reported, joined[i].reported) << i;
    }
    batch.clear();
  }
}

// The names fill fixed chunks; every one is found, sealed or not, and no
// other, also across a chunk's end.
TEST(PlannedSet, FindsEveryNameItHolds) {
  PlannedSet set;
  const std::size_t count = 2 * PlannedSet::kChunk + 7;
  for (std::size_t i = 0; i < count; ++i) set.add("cfg" + std::to_string(i) + ".xml");
  for (bool sealed : {false, true}) {
    if (sealed) set.seal();
    for (std::size_t i = 0; i < count; ++i) EXPECT_TRUE(set.contains("cfg" + std::to_string(i) + ".xml")) << i;
    EXPECT_TRUE(set.contains("cfg" + std::to_string(count - 1) + ".xml"));
    EXPECT_FALSE(set.contains("cfg" + std::to_string(count) + ".xml"));
    EXPECT_FALSE(set.contains(""));
  }
}

// A shared file is compared once a run: later phones trust what is there,
// until another file takes its name.
TEST_F(Publishing, SharedFileIsComparedOncePerRun) {
  ASSERT_EQ(publisher.publish_shared("dialplan.xml", "plan"), FileWrite::written);
  EXPECT_TRUE(publisher.commit().empty());
  tree.write("root/dialplan.xml", "changed behind the run's back");
  EXPECT_EQ(publisher.publish_shared("dialplan.xml", "plan"), FileWrite::written);
  EXPECT_TRUE(publisher.commit().empty());
  EXPECT_EQ(tree.read("root/dialplan.xml"), "changed behind the run's back");
  ASSERT_EQ(publisher.publish("dialplan.xml", "a profile", "dialplan.xml"), FileWrite::written);
  ASSERT_EQ(publisher.publish_shared("dialplan.xml", "plan"), FileWrite::written);
  EXPECT_TRUE(publisher.commit().empty());
  EXPECT_EQ(tree.read("root/dialplan.xml"), "plan");
}

}  // namespace
}  // namespace autoprov
