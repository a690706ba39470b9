// What every writer shares: MAC forms, the value rules, temporary scripts.
#include <gtest/gtest.h>

#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"
#include "support/fake_pbx.h"

namespace autoprov {
namespace {

// For the two 12 forms, mac_part keeps the first 12 characters, or all of them when there are
// fewer, and mac_in_files then applies the form's case: "00:11:22:AA:BB:CC" gives "00:11:22:AA:"
// and then "00:11:22:aa:".
TEST(Conventions, MacForms) {
  struct Case {
    MacForm form;
    const char* phonemac;
    const char* part;  // what the value rules judge
    const char* in_files;
  };
  // whole_upper keeps and uppercases everything, separators and spaces included; as_typed changes
  // nothing.
  const Case cases[] = {
      {MacForm::lower12, "001122AABBCC99", "001122AABBCC", "001122aabbcc"},
      {MacForm::lower12, "00:11:22:AA:BB:CC", "00:11:22:AA:", "00:11:22:aa:"},
      {MacForm::lower12, "AbC", "AbC", "abc"},
      {MacForm::lower12, "", "", ""},
      {MacForm::upper12, "00:11:22:aa:bb:cc", "00:11:22:aa:", "00:11:22:AA:"},
      {MacForm::upper12, "001122aabbcc", "001122aabbcc", "001122AABBCC"},
      {MacForm::whole_upper, "001122aabbcc; x", "001122aabbcc; x", "001122AABBCC; X"},
      {MacForm::as_typed, "00:11:aa:BB:cc:dd", "00:11:aa:BB:cc:dd", "00:11:aa:BB:cc:dd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mac_part(c.form, c.phonemac), c.part) << c.phonemac;
    EXPECT_EQ(mac_in_files(c.form, c.phonemac), c.in_files) << c.phonemac;
  }
}

// Accepted are inner slashes, dots, dashes, underscores, plus, colon and the empty string;
// rejected are a leading slash, any ".." component, spaces, backslash and shell characters.
TEST(ValueRules, ModelDirectories) {
  for (const char* t : {"ModelA", "Series/A", "SPA-504G", "v1.2_x+y:z", ""})
    EXPECT_TRUE(model_dir_is_acceptable(t)) << t;
  for (const char* t : {"/etc", "..", "../x", "a/../../b", "a/..", "A B", "a;b", "$(x)", "a'b", "a\\b", "a&b"})
    EXPECT_FALSE(model_dir_is_acceptable(t)) << t;
}

// Text escapes &, < and >; an attribute also escapes the double quote; the single quote stays as
// typed in both.
TEST(ValueRules, XmlEscaping) {
  EXPECT_EQ(xml_text("a&b<c>\"d'e").str(), "a&amp;b&lt;c&gt;\"d'e");
  EXPECT_EQ(xml_attr("a&b<c>\"d'e").str(), "a&amp;b&lt;c&gt;&quot;d'e");
  EXPECT_EQ(xml_text("plain 201").str(), "plain 201");
}

class TemporaryScript : public ::testing::Test {
 protected:
  testing::FakePbx pbx;
};

TEST_F(TemporaryScript, IsOwnerOnlyRunByOneCommandAndRemoved) {
  const std::string path = pbx.paths.script("test_tmp");
  // The script prints its own mode, showing that chmod 700 ran before it within the same single
  // command.
  const std::string script = "#! /bin/bash\nstat -c %a " + path + "\necho ran\n";
  EXPECT_EQ(run_temporary_script(pbx.context, "test_tmp", script), ScriptRun::succeeded);
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>{"chmod 700 " + path + ";" + path});
  EXPECT_EQ(pbx.output(), "700\nran\n");
  EXPECT_FALSE(pbx.tree.exists("etc/test_tmp"));
}

TEST_F(TemporaryScript, OutcomeIsTheScriptsOwn) {
  const std::string path = pbx.paths.script("t");
  // The result follows the script's exit status, which comes from its last command: false then
  // true succeeds, exit 3 fails.
  EXPECT_EQ(run_temporary_script(pbx.context, "t", "#! /bin/bash\nfalse\ntrue\n"), ScriptRun::succeeded);
  EXPECT_EQ(run_temporary_script(pbx.context, "t", "#! /bin/bash\ntrue\nexit 3\n"), ScriptRun::failed);
  // Removing itself first does not make a failing script a success.
  EXPECT_EQ(run_temporary_script(pbx.context, "t", "#! /bin/bash\nrm -f " + path + "\nexit 1\n"), ScriptRun::failed);
  EXPECT_FALSE(pbx.tree.exists("etc/t"));
  // A directory that does not exist means the script is never written or run, so only three
  // commands were issued.
  EXPECT_EQ(run_temporary_script(pbx.context, "no/such/dir/t", "#! /bin/bash\n"), ScriptRun::not_created);
  EXPECT_EQ(pbx.shell.commands.size(), 3u);
}

TEST_F(TemporaryScript, ThatCannotBeRemovedIsReported) {
  const std::string path = pbx.paths.script("t");
  // The script swaps itself for a non-empty directory, so removing it fails; the run still counts
  // as succeeded and the failure is only printed.
  EXPECT_EQ(run_temporary_script(pbx.context, "t", "#! /bin/bash\nrm -f $0; mkdir $0; touch $0/x\n"),
            ScriptRun::succeeded);
  EXPECT_EQ(pbx.output(), "cannot remove " + path + " file,please check.\n");
}

TEST_F(TemporaryScript, ThatCannotBeWrittenWholeIsNeverRun) {
  const std::string path = pbx.paths.script("t");
  // The padding makes the script far larger than the 64-byte limit below.
  const std::string script = "#! /bin/bash\ntouch " + pbx.tree.path("ran") + "\n#" + std::string(4096, 'x') + "\n";
  {
    // The limit lasts only for this block, so the checks after it run without it.
    const testing::FileSizeLimit full(64);
    EXPECT_EQ(run_temporary_script(pbx.context, "t", script), ScriptRun::not_created);
  }
  // A partly written script is neither run nor left behind, and its touch never happens.
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_FALSE(pbx.tree.exists("etc/t"));
  EXPECT_FALSE(pbx.tree.exists("ran"));
}

}  // namespace
}  // namespace autoprov
