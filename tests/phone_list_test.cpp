/*
 * Tests for reading the phone list. getstring takes the value after a line's first '=' into a
 * field. read_key_line matches a line's key to a PhoneRecord field. walk_phone_list reads a
 * LineReader line by line, gathers a record for each bracketed header and hands it to a callback.
 * Most walk tests write the text through TempTree, open it with LineReader and collect every
 * record handed over.
 */
#include "inventory/phone_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "inventory/phone_keys.h"
#include "support/temp_tree.h"

namespace autoprov {
namespace {

// name becomes the test's suffix, line is the raw input with its line ending, and value is the
// field expected after parsing.
struct GetstringCase {
  const char* name;
  const char* line;
  const char* value;
};

class Getstring : public ::testing::TestWithParam<GetstringCase> {};

// Across the cases, one blank or tab after '=' is skipped and a trailing CR LF or LF is dropped,
// but a blank before the LF is kept.
TEST_P(Getstring, TakesTheValueAfterTheFirstEquals) {
  std::string field = "old";
  EXPECT_TRUE(getstring(field, GetParam().line));
  EXPECT_EQ(field, GetParam().value);
}

// For example, "l1secret=  two\n" gives " two": only the first of the two blanks goes.
const GetstringCase kGetstringCases[] = {
    {"BlanksAroundEquals", "phonemac = 001122AABBCC\n", "001122AABBCC"},
    {"Plain", "phonemac=001122AABBCC\n", "001122AABBCC"},
    {"OnlyOneBlankSkipped", "l1secret=  two\n", " two"},
    {"Empty", "l1label=\n", ""},
    {"EmptyCrLf", "l1label=\r\n", ""},
    {"BlankCrLf", "l1label= \r\n", ""},
    {"CrLf", "l1exten=201\r\n", "201"},
    {"TrailingBlankStays", "l1exten=201 \n", "201 "},
    {"LastLineWithoutLf", "l1exten=201", "201"},
    {"EqualsInValue", "l1secret=a=b\n", "a=b"},
    {"TabSkipped", "l1secret=\ttab\n", "tab"},
};

// The lambda turns each case's name into the parameter's name, so a failure reads as, for example,
// Lines/Getstring.TakesTheValueAfterTheFirstEquals/CrLf.
INSTANTIATE_TEST_SUITE_P(Lines, Getstring, ::testing::ValuesIn(kGetstringCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no '=', getstring returns false and leaves the field's earlier value in place.
TEST(GetstringWithoutEquals, KeepsTheField) {
  std::string field = "kept";
  EXPECT_FALSE(getstring(field, "l1secret 1234\n"));
  EXPECT_EQ(field, "kept");
}

// Keys match without regard to case ("PhoneMAC", "SYSTEM_NM") and by prefix ("l1extension" fills
// l1exten). They must start in column one, so a leading blank or a "; " prefix leaves the field
// empty.
TEST(ReadKeyLine, KeysMatchCaseInsensitivePrefixesFromColumnOne) {
  PhoneRecord r;
  read_key_line(r, "PhoneMAC=001122aabbcc\n");
  read_key_line(r, "l1extension=7\n");
  read_key_line(r, " l1secret=x\n");
  read_key_line(r, "; manufacturer=yealink\n");
  read_key_line(r, "SYSTEM_NM=255.255.255.0\n");
  EXPECT_EQ(r.phonemac, "001122aabbcc");
  EXPECT_EQ(r.l1exten, "7");
  EXPECT_EQ(r.l1secret, "");
  EXPECT_EQ(r.manufacturer, "");
  EXPECT_EQ(r.system_nm, "255.255.255.0");
}

// Each of the thirteen keys fills its own field, and lines without a line feed are accepted.
TEST(ReadKeyLine, EveryKeyFillsItsField) {
  PhoneRecord r;
  for (const char* line :
       {"en_provision=yes", "manufacturer=m", "phonetype=t", "phonemac=p", "l1exten=e", "l1label=l", "l1secret=s",
        "timezone=z", "phoneversion=v", "system_dhcp=d", "system_ip=i", "system_gw=g", "system_nm=n"})
    read_key_line(r, line);
  const std::vector<std::string> got = {r.en_provision, r.manufacturer, r.phonetype, r.phonemac,     r.l1exten,
                                        r.l1label,      r.l1secret,     r.timezone,  r.phoneversion, r.system_dhcp,
                                        r.system_ip,    r.system_gw,    r.system_nm};
  EXPECT_EQ(got, (std::vector<std::string>{"yes", "m", "t", "p", "e", "l", "s", "z", "v", "d", "i", "g", "n"}));
}

class WalkPhoneList : public ::testing::Test {
 protected:
  // Walks `text` and returns the records handed over, in order, and the
  // sections' names.
  std::vector<PhoneRecord> walk(const std::string& text, std::vector<std::string>* names = nullptr) {
    tree.write("phones.conf", text);
    LineReader list(tree.path("phones.conf"));
    std::vector<PhoneRecord> seen;
    walk_phone_list(list, [&](const PhoneSection& section) {
      seen.push_back(section.record);
      if (names) names->push_back(section.name());
      return true;
    });
    return seen;
  }
  testing::TempTree tree;
};

TEST_F(WalkPhoneList, EmitsEachSectionAtTheNextHeaderAndAtEndOfFile) {
  std::vector<std::string> names;
  const auto seen = walk(
      "manufacturer=ignored before the first section\n"
      "[201]\nmanufacturer=yealink\nl1exten=201\n"
      "[202]\r\nmanufacturer=grandstream\r\nphonemac=001122aabbcc\r\nmanufacturer=htek\r\n"
      "[203]\nl1label=last",
      &names);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].manufacturer, "yealink");
  EXPECT_EQ(seen[0].l1exten, "201");
  EXPECT_EQ(seen[1].manufacturer, "htek");  // a repeated key keeps the last value
  EXPECT_EQ(seen[1].phonemac, "001122aabbcc");
  EXPECT_EQ(seen[1].l1exten, "");  // nothing survives from the section before
  EXPECT_EQ(seen[2].l1label, "last");
  EXPECT_EQ(names, (std::vector<std::string>{"[201] line 2", "[202] line 5", "[203] line 9"}));
}

// A header followed at once by another gives a record whose fields are all empty.
TEST_F(WalkPhoneList, TwoHeadersInARowGiveAnEmptyRecord) {
  const auto seen = walk("[1]\n[2]\nmanufacturer=x\n");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].manufacturer, "");
}

TEST_F(WalkPhoneList, NoSectionsNoRecords) {
  EXPECT_TRUE(walk("manufacturer=yealink\n\n").empty());
  EXPECT_TRUE(walk("").empty());
}

// The 5000-byte line is read whole, so the "[2]" inside it is part of the secret and not a header;
// only one record comes out.
TEST_F(WalkPhoneList, LongLinesStayWholeAndAreNotReadAsFurtherLines) {
  const std::string secret(5000, 's');
  const auto seen = walk("[1]\nl1secret=" + secret + "[2]manufacturer=x\nl1label=" + std::string(300, 'l') + "\n");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].l1secret, secret + "[2]manufacturer=x");
  EXPECT_EQ(seen[0].manufacturer, "");
  EXPECT_EQ(seen[0].l1label, std::string(300, 'l'));
}

// A NUL byte ends the value at "ab", and the rest of that line is dropped. The line "\0[2]" does
// not start with '[' and so is not a header. Bytes 0xff 0xfe 0x01 are kept as they are.
TEST_F(WalkPhoneList, BinaryJunkEndsAValueAtItsNulByte) {
  static const char junk[] = "[1]\nl1secret=ab\0cd\nmanufacturer=\xff\xfe\x01\n\0[2]\n";
  const auto seen = walk(std::string(junk, sizeof junk - 1));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].l1secret, "ab");
  EXPECT_EQ(seen[0].manufacturer, "\xff\xfe\x01");
}

// A stream that gives `text`, then fails as a flash read error would.
std::FILE* failing_after(const std::string& text) {
  // State owns the text and the read position; the close callback deletes it.
  struct State {
    std::string text;
    std::size_t at = 0;
  };
  cookie_io_functions_t io{};
  // Once all the text has been handed out, the next read fails with EIO instead of returning 0 for
  // end of file.
  io.read = [](void* cookie, char* buf, std::size_t size) -> ssize_t {
    auto* state = static_cast<State*>(cookie);
    if (state->at == state->text.size()) {
      errno = EIO;
      return -1;
    }
    // At most size bytes go out per call, so a long text takes several reads.
    const std::size_t n = std::min(size, state->text.size() - state->at);
    std::memcpy(buf, state->text.data() + state->at, n);
    state->at += n;
    return static_cast<ssize_t>(n);
  };
  io.close = [](void* cookie) {
    delete static_cast<State*>(cookie);
    return 0;
  };
  return fopencookie(new State{text}, "r", io);
}

// The failure comes while [2] is still open, so [2] is not handed over: phones is 1 and
// read_failed is set.
TEST(WalkPhoneListReadError, EndsTheWalkWithoutTheSectionItCutShort) {
  LineReader list(failing_after("[1]\nmanufacturer=yealink\n[2]\nmanufacturer=htek\n"));
  std::vector<std::string> seen;
  const PhoneListWalk walk = walk_phone_list(list, [&](const PhoneSection& section) {
    seen.push_back(section.record.manufacturer);
    return true;
  });
  EXPECT_TRUE(walk.read_failed);
  EXPECT_EQ(walk.phones, 1u);
  EXPECT_EQ(seen, std::vector<std::string>{"yealink"});
}

// A directory, a FIFO, a missing path and the character device /dev/zero all fail to open; only
// the regular file opens.
TEST(LineReaderOpen, OnlyRegularFilesAreRead) {
  testing::TempTree tree;
  tree.mkdir("dir");
  ASSERT_EQ(::mkfifo(tree.path("fifo").c_str(), 0600), 0);
  for (const std::string name : {"dir", "fifo", "missing"}) EXPECT_FALSE(LineReader(tree.path(name)).is_open()) << name;
  EXPECT_FALSE(LineReader("/dev/zero").is_open());
  tree.write("file", "x\n");
  EXPECT_TRUE(LineReader(tree.path("file")).is_open());
}

}  // namespace
}  // namespace autoprov
