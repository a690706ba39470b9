// What every writer shares: MAC forms, the value rules, temporary scripts.
#include <gtest/gtest.h>

#include "profiles/kit/conventions.h"
#include "profiles/kit/value_rules.h"
#include "support/fake_pbx.h"

namespace autoprov {
namespace {

TEST(Conventions, MacForms) {
  EXPECT_EQ(normalize_mac("001122AABBCC99"), "001122aabbcc");
  EXPECT_EQ(normalize_mac("00:11:22:AA:BB:CC"), "00:11:22:aa:");
  EXPECT_EQ(normalize_mac("AbC"), "abc");
  EXPECT_EQ(normalize_mac(""), "");
  EXPECT_EQ(upper_mac("00:11:22:aa:bb:cc"), "00:11:22:AA:");
  EXPECT_EQ(upper_mac("001122aabbcc"), "001122AABBCC");
}

TEST(ValueRules, MacInPath) {
  EXPECT_EQ(mac_in_path(false, "001122AABBCC; x"), "001122AABBCC");
  EXPECT_EQ(mac_in_path(true, "001122AABBCC; x"), "001122AABBCC; x");
}

TEST(ValueRules, ModelDirectories) {
  for (const char* t : {"ModelA", "Series/A", "SPA-504G", "v1.2_x+y:z", ""})
    EXPECT_TRUE(model_dir_is_acceptable(t)) << t;
  for (const char* t : {"/etc", "..", "../x", "a/../../b", "a/..", "A B", "a;b", "$(x)", "a'b", "a\\b", "a&b"})
    EXPECT_FALSE(model_dir_is_acceptable(t)) << t;
}

TEST(ValueRules, XmlEscaping) {
  EXPECT_EQ(xml_text("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;\"d'e");
  EXPECT_EQ(xml_attr("a&b<c>\"d'e"), "a&amp;b&lt;c&gt;&quot;d'e");
  EXPECT_EQ(xml_text("plain 201"), "plain 201");
}

class TemporaryScript : public ::testing::Test {
 protected:
  testing::FakePbx pbx;
};

TEST_F(TemporaryScript, IsOwnerOnlyRunByOneCommandAndRemoved) {
  const std::string path = pbx.paths.script("test_tmp");
  const std::string script = "#! /bin/bash\nstat -c %a " + path + "\necho ran\n";
  EXPECT_EQ(run_temporary_script(pbx.context, path, script), ScriptRun::succeeded);
  EXPECT_EQ(pbx.shell.commands, std::vector<std::string>{"chmod 700 " + path + ";" + path});
  EXPECT_EQ(pbx.output(), "700\nran\n");
  EXPECT_FALSE(pbx.tree.exists("etc/test_tmp"));
}

TEST_F(TemporaryScript, OutcomeIsTheScriptsOwn) {
  const std::string path = pbx.paths.script("t");
  EXPECT_EQ(run_temporary_script(pbx.context, path, "#! /bin/bash\nfalse\ntrue\n"), ScriptRun::succeeded);
  EXPECT_EQ(run_temporary_script(pbx.context, path, "#! /bin/bash\ntrue\nexit 3\n"), ScriptRun::failed);
  // Removing itself first does not make a failing script a success.
  EXPECT_EQ(run_temporary_script(pbx.context, path, "#! /bin/bash\nrm -f " + path + "\nexit 1\n"), ScriptRun::failed);
  EXPECT_FALSE(pbx.tree.exists("etc/t"));
  EXPECT_EQ(run_temporary_script(pbx.context, pbx.tree.path("no/such/dir/t"), "#! /bin/bash\n"),
            ScriptRun::not_created);
  EXPECT_EQ(pbx.shell.commands.size(), 3u);
}

TEST_F(TemporaryScript, ThatCannotBeRemovedIsReported) {
  const std::string path = pbx.paths.script("t");
  EXPECT_EQ(run_temporary_script(pbx.context, path, "#! /bin/bash\nrm -f $0; mkdir $0; touch $0/x\n"),
            ScriptRun::succeeded);
  EXPECT_EQ(pbx.output(), "cannot remove " + path + " file,please check.\n");
}

TEST_F(TemporaryScript, ThatCannotBeWrittenWholeIsNeverRun) {
  const std::string path = pbx.paths.script("t");
  const std::string script = "#! /bin/bash\ntouch " + pbx.tree.path("ran") + "\n#" + std::string(4096, 'x') + "\n";
  {
    const testing::FileSizeLimit full(64);
    EXPECT_EQ(run_temporary_script(pbx.context, path, script), ScriptRun::not_created);
  }
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_FALSE(pbx.tree.exists("etc/t"));
  EXPECT_FALSE(pbx.tree.exists("ran"));
}

}  // namespace
}  // namespace autoprov
