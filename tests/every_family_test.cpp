// What every writer does alike, one table row per phone family: the bytes
// of its profiles, nothing for a phone switched off, the line for a
// profile that cannot be created, XML that reads back hostile values.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/phone_families.h"
#include "support/reference.h"
#include "support/writer_test.h"
#include "support/xml_check.h"

namespace autoprov {
namespace {

namespace fs = std::filesystem;

class EveryFamily : public testing::WriterTest, public ::testing::WithParamInterface<testing::Family> {
 protected:
  EveryFamily() {
    pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
    ::chmod(pbx.tree.path("tmp/ntp.conf.val").c_str(), 0644);
    pbx.install_pbx_files();
  }
  PhoneRecord standard_phone() const {
    PhoneRecord p = phone(GetParam().manufacturer, GetParam().phonetype);
    p.timezone = "TZA-8";
    return p;
  }
  // The regular files below `dir`, relative to it.
  static std::set<std::string> regular_files(const fs::path& dir) {
    std::set<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file()) out.insert(entry.path().lexically_relative(dir).string());
    return out;
  }
};

TEST_P(EveryFamily, WritesItsReferenceProfiles) {
  EXPECT_EQ(provision(standard_phone()), 0);
  const std::vector<std::string> files = testing::files_of(GetParam());
  EXPECT_EQ(regular_files(tftp_root()), std::set<std::string>(files.begin(), files.end()));
  const std::string reference = std::string("profiles/") + GetParam().reference + "/";
  EXPECT_EQ(regular_files(AUTOPROV_REFERENCE_DIR "/" + reference), std::set<std::string>(files.begin(), files.end()));
  for (const std::string& file : files) EXPECT_EQ(tftp(file), testing::reference(reference + file)) << file;
  EXPECT_FALSE(fs::exists(pbx.tree.path("etc/talvo_tmp")));
}

TEST_P(EveryFamily, SwitchedOffGetsNothing) {
  PhoneRecord p = standard_phone();
  p.en_provision = "no";
  p.phonemac = "x;touch y";  // not even looked at
  EXPECT_EQ(provision(p), 0);
  EXPECT_TRUE(tftp_files().empty());
  EXPECT_TRUE(pbx.shell.commands.empty());
  EXPECT_EQ(pbx.output(), "");
}

// A directory this run published into, where the profile belongs: the
// phone has no profile, and the line names the file as the family
// reports it.
class ToolWrittenFamily : public EveryFamily {};

TEST_P(ToolWrittenFamily, ProfileThatCannotBeCreatedIsReported) {
  const std::string profile = testing::files_of(GetParam()).front();
  planned_directory(profile);
  EXPECT_EQ(provision(standard_phone()), -1);
  EXPECT_EQ(pbx.output(), "cannot open " + tftp_root() + GetParam().reported + " file,please check.\n");
  EXPECT_FALSE(fs::exists(pbx.tree.path("etc/talvo_tmp")));
}

// What the phone's XML parser reads is exactly what was typed.
class XmlFamily : public EveryFamily {};

TEST_P(XmlFamily, XmlReadsBackHostileValues) {
  if (!testing::xmllint_available()) GTEST_SKIP() << "xmllint is not installed";
  const std::string profile = tftp_path(testing::files_of(GetParam()).front());
  for (const char* secret : {"a&b<c>\"d'e", "&amp;", "]]>", "<!--x-->"}) {
    PhoneRecord p = standard_phone();
    p.l1secret = secret;
    EXPECT_EQ(provision(p), 0);
    EXPECT_TRUE(testing::xml_well_formed(profile)) << secret;
    EXPECT_EQ(testing::xml_value(profile, GetParam().secret), secret);
  }
}

std::string family_name(const ::testing::TestParamInfo<testing::Family>& info) {
  std::string name;
  for (const char* c : {info.param.manufacturer, info.param.phonetype})
    for (; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

std::vector<testing::Family> families_where(bool (*keep)(const testing::Family&)) {
  std::vector<testing::Family> out;
  for (const testing::Family& family : testing::kEveryFamily)
    if (keep(family)) out.push_back(family);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryFamily, ::testing::ValuesIn(testing::kEveryFamily), family_name);
// Those whose profile the tool itself writes (not a script's copy).
INSTANTIATE_TEST_SUITE_P(Writers, ToolWrittenFamily, ::testing::ValuesIn(families_where([](const testing::Family& f) {
                           return f.reported != nullptr;
                         })),
                         family_name);
INSTANTIATE_TEST_SUITE_P(Writers, XmlFamily, ::testing::ValuesIn(families_where([](const testing::Family& f) {
                           return f.secret != nullptr;
                         })),
                         family_name);

}  // namespace
}  // namespace autoprov
