#include "driver/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_tree.h"

namespace autoprov {
namespace {

Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "autoprov");
  return parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, NoArgumentsIsTheRealRun) {
  const Options o = parse({});
  EXPECT_EQ(o.action, Options::Action::run);
  EXPECT_EQ(o.root, "");
}

TEST(Options, RootIsResolvedToAnAbsoluteDirectory) {
  testing::TempTree tree;
  tree.mkdir("stage");
  const Options o = parse({"--root", (tree.root() + "/stage/").c_str()});
  EXPECT_EQ(o.action, Options::Action::run);
  EXPECT_EQ(o.root, tree.root() + "/stage");
  EXPECT_EQ(parse({"--root", "/"}).root, "");
}

TEST(Options, BadArgumentsAreUsageErrors) {
  testing::TempTree tree;
  tree.mkdir("a b");
  tree.mkdir("x;y");
  const std::string blank = tree.root() + "/a b";
  const std::string semicolon = tree.root() + "/x;y";
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{{"--root"},
                                                                                    {"--frobnicate"},
                                                                                    {"phones.conf"},
                                                                                    {"--root", "/no/such/dir"},
                                                                                    {"--root", blank.c_str()},
                                                                                    {"--root", semicolon.c_str()}}) {
    const Options o = parse(args);
    EXPECT_EQ(o.action, Options::Action::usage_error) << args.back();
    EXPECT_FALSE(o.error.empty());
  }
}

TEST(Options, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).action, Options::Action::help);
  EXPECT_EQ(parse({"--version"}).action, Options::Action::version);
}

}  // namespace
}  // namespace autoprov
