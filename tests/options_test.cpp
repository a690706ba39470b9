/*
 * Tests parse_options, which turns the command line into an action plus options. No arguments
 * means a plain run; --root is resolved to an absolute existing directory, and --address must be a
 * dotted IPv4 address. Unknown flags, positional arguments, repeats, missing values, and --help or
 * --version paired with another flag give usage_error with a message.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_tree.h"

namespace autoprov {
namespace {

// Prepends argv[0] so each test lists only real arguments; args is a copy, so the insert leaves
// the caller's list alone.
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
  // The trailing slash is dropped, and "/" maps to the empty root, the same as giving no --root.
  EXPECT_EQ(o.root, tree.root() + "/stage");
  EXPECT_EQ(parse({"--root", "/"}).root, "");
}

TEST(Options, AddressIsTakenAsGiven) {
  const Options o = parse({"--address", "192.168.1.10"});
  EXPECT_EQ(o.action, Options::Action::run);
  EXPECT_EQ(o.address, "192.168.1.10");
  EXPECT_FALSE(parse({}).address);
}

TEST(Options, BadArgumentsAreUsageErrors) {
  testing::TempTree tree;
  tree.mkdir("a b");
  tree.mkdir("x;y");
  tree.write("file", "");
  const std::string blank = tree.root() + "/a b";
  const std::string semicolon = tree.root() + "/x;y";
  const std::string file = tree.root() + "/file";
  const std::string dir = tree.root();
  // Root refusals cover a missing path, a blank, a semicolon and a plain file; address refusals
  // cover three parts, 256, a leading zero and an interface name.
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {"--root"},
           {"--frobnicate"},
           {"phones.conf"},
           {"--root", "/no/such/dir"},
           {"--root", blank.c_str()},
           {"--root", semicolon.c_str()},
           {"--root", file.c_str()},
           {"--root", dir.c_str(), "--root", dir.c_str()},
           {"--address"},
           {"--address", "192.168.1"},
           {"--address", "192.168.1.256"},
           {"--address", "192.168.01.1"},
           {"--address", "eth0"},
           {"--address", "1.2.3.4", "--address", "1.2.3.4"},
           {"--help", "--version"},
           {"--help", "--help"},
           {"--version", "--root", dir.c_str()},
       }) {
    const Options o = parse(args);
    // The argument count and last argument identify which case failed.
    EXPECT_EQ(o.action, Options::Action::usage_error) << args.size() << " arguments, last " << args.back();
    EXPECT_FALSE(o.error.empty());
  }
}

TEST(Options, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).action, Options::Action::help);
  EXPECT_EQ(parse({"--version"}).action, Options::Action::version);
}

}  // namespace
}  // namespace autoprov
