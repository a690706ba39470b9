/*
 * Tests the time zone step for talvo phones on a FakePbx. It checks the script text the tool
 * renders and the zone value each script writes for worked time zones from either source file. It
 * also checks that the zone file is read as text rather than run, and that nothing in a file or a
 * phone field runs as a command, escapes the one sed edit or goes through /tmp. Both 001122aabbcc
 * and 001122aabbcc.cfg are written. Q50 and Q57 get the zone-table script, which edits the first;
 * Q59 and q57/57p get the quarter-hour script, which edits the second. The other file keeps its
 * 56.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>

#include "dispatch/auto_phone_config.h"
#include "profiles/house/timezone_scripts.h"
#include "support/fake_pbx.h"
#include "support/reference.h"

namespace autoprov {
namespace {

// Both script texts for the default PBX paths must match the reference files byte for byte; the
// last argument names the profile the script edits.
TEST(TimezoneScriptText, OnThePbxPaths) {
  const Paths pbx;
  EXPECT_EQ(timezone_script(TimezoneScript::quarter_hour, pbx, "/srv/tftpboot/001122aabbcc.cfg"),
            testing::reference("scripts/talvo_tmp.quarter_hour.001122aabbcc"));
  EXPECT_EQ(timezone_script(TimezoneScript::zone_table, pbx, "/srv/tftpboot/001122aabbcc"),
            testing::reference("scripts/talvo_tmp.zone_table.001122aabbcc"));
}

// Expected results for one TIMEZONE value: the zone-table value and trace, then the quarter-hour
// value and trace, whose trace starts with a space.
struct ZoneCase {
  const char* timezone;
  const char* zone_table;
  const char* zone_table_trace;
  const char* quarter_hour;
  const char* quarter_hour_trace;
};

// -5:45 keeps 46 in the zone table, where minutes are ignored, but gives 5 * 4 + 45 / 15 = 23 in
// quarter hours. -9,M3.5.0 is read only up to its first comma. -130 has three digits and -05:30 a
// two-digit hour with no case, so both fall back to 56 and 32. An empty value has no '-' and no
// digit, so the west branch falls back.
const ZoneCase kZoneCases[] = {
    {"-8", "56", "east digit 1 num 8 zone 56", "32", " east digit 1 num 8 zone 32"},
    {"-5:30", "46", "east digit 1 num 5 zone 46", "22", " east digit 1 num 5 zone 22"},
    {"-5:45", "46", "east digit 1 num 5 zone 46", "23", " east digit 1 num 5 zone 23"},
    {"-10", "66", "east digit 2 num 10 zone 66", "40", " east digit 2 num 10 zone 40"},
    {"-12", "72", "east digit 2 num 12 zone 72", "48", " east digit 2 num 12 zone 48"},
    {"5", "12", "west digit 1 num 5 zone 12", "-20", " west digit 1 num 5 zone -20"},
    {"3:30", "19", "west digit 1 num 3 zone 19", "-14", " west digit 1 num 3 zone -14"},
    {"0", "25", "west digit 1 num 0 zone 25", "0", " west digit 1 num 0 zone 0"},
    {"11", "1", "west digit 2 num 11 zone 1", "-44", " west digit 2 num 11 zone -44"},
    {"-9,M3.5.0", "61", "east digit 1 num 9 zone 61", "36", " east digit 1 num 9 zone 36"},
    {"-130", "56", "east digit other zone 56", "32", " east digit other zone 32"},
    {"-05:30", "56", "east digit 2 num 05 zone 56", "32", " east digit 2 num 05 zone 32"},
    {"", "56", "west digit other zone 56", "32", " west digit other zone 32"},
};

enum class Source { ntp_conf_val, ntp_conf };

class TimezoneSync : public ::testing::Test {
 protected:
  void provide_timezone(const char* tz, Source source) {
    // The .val file is a shell assignment, while ntp.conf is written as the PBX keeps it, with a
    // section, a ';' comment and blanks around '='.
    if (source == Source::ntp_conf_val)
      pbx.tree.write("tmp/ntp.conf.val", std::string("TIMEZONE=") + tz + "\n");
    else
      pbx.tree.write("etc/asterisk/ntp.conf", std::string("[general]\n; the PBX clock\nTIMEZONE = ") + tz + "\n");
  }
  // The time zone line of a VOIP CONFIG FILE profile.
  std::string zone_line(const std::string& name) {
    const std::string text = pbx.tree.read("srv/tftpboot/" + name);
    // The line is found after a line feed, so it must not be the first line of the file.
    const std::size_t at = text.find("\nTime Zone ") + 1;
    return text.substr(at, text.find('\n', at) - at);
  }
  int provision(const char* phonetype) {
    PhoneRecord p;
    p.manufacturer = "talvo";
    p.phonetype = phonetype;
    p.phonemac = "001122AABBCC";
    p.l1exten = "201";
    return pbx.provision(p);
  }
  testing::FakePbx pbx;
};

class TimezoneWorkedValue : public TimezoneSync, public ::testing::WithParamInterface<std::tuple<ZoneCase, Source>> {};

TEST_P(TimezoneWorkedValue, ZoneTableScriptEditsTheProfileWithoutExtension) {
  const auto& [c, source] = GetParam();
  provide_timezone(c.timezone, source);
  EXPECT_EQ(provision("Q57"), 0);  // shorter than Q57/57P: the zone table
  EXPECT_EQ(zone_line("001122aabbcc"), std::string("Time Zone          :") + c.zone_table);
  // The copy not meant for this script keeps the template's 56.
  EXPECT_EQ(zone_line("001122aabbcc.cfg"), "Time Zone          :56");
  // The trace line is all that reaches the console for this phone.
  EXPECT_EQ(pbx.output(), std::string(c.zone_table_trace) + "\n");
  EXPECT_FALSE(pbx.tree.exists("etc/talvo_tmp"));
}

TEST_P(TimezoneWorkedValue, QuarterHourScriptEditsTheCfgCopy) {
  const auto& [c, source] = GetParam();
  provide_timezone(c.timezone, source);
  // The lower-case type still selects the quarter-hour script.
  EXPECT_EQ(provision("q57/57p"), 0);
  EXPECT_EQ(zone_line("001122aabbcc.cfg"), std::string("Time Zone          :") + c.quarter_hour);
  EXPECT_EQ(zone_line("001122aabbcc"), "Time Zone          :56");
  EXPECT_EQ(pbx.output(), std::string(c.quarter_hour_trace) + "\n");
  const std::string script = pbx.tree.root() + "/etc/talvo_tmp";
  // The script is made executable and run in one shell command, the last one recorded.
  EXPECT_EQ(pbx.shell.commands.back(), "chmod 700 " + script + ";" + script);
  EXPECT_FALSE(pbx.tree.exists("etc/talvo_tmp"));
}

// Every case runs with both sources, so 13 cases times 2 give 26 instances of each test.
INSTANTIATE_TEST_SUITE_P(WorkedValues, TimezoneWorkedValue,
                         ::testing::Combine(::testing::ValuesIn(kZoneCases),
                                            ::testing::Values(Source::ntp_conf_val, Source::ntp_conf)),
                         [](const auto& info) {
                           // Names are built from the source and the zone: digits stay, '-'
                           // becomes E and anything else becomes '_'. So -5:30 from the .val file
                           // gives val_E5_30_ followed by the index, which keeps every name
                           // distinct.
                           std::string name = std::get<1>(info.param) == Source::ntp_conf_val ? "val_" : "conf_";
                           for (char c : std::string(std::get<0>(info.param).timezone) + "_")
                             name += std::isdigit(static_cast<unsigned char>(c)) ? c : c == '-' ? 'E' : '_';
                           return name + std::to_string(info.index);
                         });

// How a time zone file is read: as the converted file would have been
// sourced, but as text. The quarter-hour value shows what was read.
struct TimezoneText {
  const char* name;
  const char* text;
  // The quarter-hour value shows what was read: 22 for -5:30, 40 for -10, 23 for -5:45, and 32
  // when no value is read, since an empty value takes the west fall-back.
  const char* quarter_hour;
};

// LastLineCounts gives 22, so the later line wins. The commented and bracketed lines, and the
// longer keys in OtherKeysAreNotRead, are never taken as TIMEZONE.
const TimezoneText kTimezoneTexts[] = {
    {"SectionsCommentsAndBlanks", "[general]\nTIMEZONE = -5:30\n;comment here\n\tserver = pool\n", "22"},
    {"DoubleQuotes", "TIMEZONE=\"-5:30\"\n", "22"},
    {"SingleQuotes", "TIMEZONE='-10'\n", "40"},
    {"LastLineCounts", "TIMEZONE=-8\nTIMEZONE = -5:30\n", "22"},
    {"CommentedLinesDoNot", "TIMEZONE=-10\n;TIMEZONE=5\n  [TIMEZONE=5]\n", "40"},
    {"LeadingTab", "\tTIMEZONE=-10\n", "40"},
    {"NoLineEnding", "TIMEZONE=-5:45", "23"},
    {"NoTimezoneLine", "[general]\nserver=pool\n", "32"},
    {"OtherKeysAreNotRead", "TIMEZONE_NAME=-10\nXTIMEZONE=-10\n", "32"},
};

class TimezoneFile : public TimezoneSync, public ::testing::WithParamInterface<TimezoneText> {};

TEST_P(TimezoneFile, IsReadAsTextFromEitherSource) {
  for (const char* file : {"tmp/ntp.conf.val", "etc/asterisk/ntp.conf"}) {
    // Each source is tried alone: the file is removed again before the next one is written.
    pbx.tree.write(file, GetParam().text);
    EXPECT_EQ(provision("Q59"), 0);
    EXPECT_EQ(zone_line("001122aabbcc.cfg"), std::string("Time Zone          :") + GetParam().quarter_hour) << file;
    std::filesystem::remove(pbx.tree.path(file));
  }
  // The old conversion's file under tmp is never created.
  EXPECT_FALSE(pbx.tree.exists("tmp/provision.ntp.conf"));
}

INSTANTIATE_TEST_SUITE_P(Texts, TimezoneFile, ::testing::ValuesIn(kTimezoneTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the PBX's files hold, nothing of it runs, in either file.
TEST_F(TimezoneSync, NothingInATimeZoneFileRuns) {
  // The canary file appears only if some payload's command ran.
  const std::string canary = pbx.tree.path("canary");
  // Command substitution, backticks, ';', '&&', a command on its own line, a quoted substitution
  // and a glob.
  const std::string payloads[] = {
      "TIMEZONE=$(touch${IFS}" + canary + ")\n",
      "TIMEZONE=`touch " + canary + "`\n",
      "TIMEZONE=-8; touch " + canary + "\n",
      "TIMEZONE=-8 && touch " + canary + "\n",
      "touch " + canary + "\nTIMEZONE=-8\n",
      "TIMEZONE=\"$(touch " + canary + ")\"\n",
      "TIMEZONE=/*/*/*/*/*/*\n",
  };
  for (const char* file : {"tmp/ntp.conf.val", "etc/asterisk/ntp.conf"}) {
    for (const std::string& payload : payloads) {
      pbx.tree.write(file, payload);
      EXPECT_EQ(provision("Q59"), 0);
      // Q59 and Q50 run the two different scripts, so each must read the file without running it.
      EXPECT_EQ(provision("Q50"), 0);
      EXPECT_FALSE(pbx.tree.exists("canary")) << payload;
      std::filesystem::remove(pbx.tree.path(file));
    }
  }
}

// The zone value reaches the profile through expr and a sed replacement:
// whatever TIMEZONE holds (the sed delimiter, '&', backslashes, expr's
// string operators between tabs), only a number, or nothing, replaces 56,
// and every other line stays as written.
TEST_F(TimezoneSync, WhateverTimezoneHoldsOnlyANumberReachesTheProfile) {
  // The payloads aim at sed's '#' delimiter, '&' and backreferences, expr's substr and match
  // operators between tabs, and a trailing backslash.
  const std::string payloads[] = {
      "TIMEZONE=-5:3#0&\\1\n",
      "TIMEZONE=-5:\tsubstr\tx#y&z\t1\t5\n",
      "TIMEZONE=5:\tmatch\tab\t.*\n",
      "TIMEZONE=-1#s#x#\n",
      "TIMEZONE=-8\\\n",
  };
  // The digits may be absent, which is why '*' and not '+' follows them.
  const std::regex number("Time Zone          :-?[0-9]*");
  for (const std::string& payload : payloads) {
    pbx.tree.write("tmp/ntp.conf.val", payload);
    for (const char* phonetype : {"Q59", "Q50"}) {
      EXPECT_EQ(provision(phonetype), 0);
      const bool quarter_hours = std::string(phonetype) == "Q59";
      const std::string synced = quarter_hours ? "001122aabbcc.cfg" : "001122aabbcc";
      const std::string kept = quarter_hours ? "001122aabbcc" : "001122aabbcc.cfg";
      EXPECT_TRUE(std::regex_match(zone_line(synced), number)) << payload << zone_line(synced);
      std::string edited = pbx.tree.read("srv/tftpboot/" + synced);
      // Putting 56 back into the synced line must give the untouched copy, proving that no other
      // byte changed.
      const std::size_t at = edited.find("\n" + zone_line(synced) + "\n") + 1;
      edited.replace(at, zone_line(synced).size(), "Time Zone          :56");
      EXPECT_EQ(edited, pbx.tree.read("srv/tftpboot/" + kept)) << payload;
    }
  }
}

// What TIMEZONE becomes from `file`: by the reader the scripts hold, and
// by the pipeline it replaced (sed, tr, tail), the oracle for every text
// the new rules do not change.
std::string shell_quoted(const std::string& text) {
  // Each ' becomes '\'' (close the quote, add an escaped quote, reopen), so it's becomes
  // 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}
std::string shell_output(const std::string& script) {
  // bash -c runs the script with stderr dropped, and only its stdout is collected.
  std::FILE* out = ::popen(("bash -c " + shell_quoted(script) + " 2>/dev/null").c_str(), "r");
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  ::pclose(out);
  return text;
}
std::string read_by_script(const std::string& file) {
  // The script is rendered only to lift its timezone_in function out of it.
  const std::string script = timezone_script(TimezoneScript::zone_table, Paths(), "x");
  const std::size_t start = script.find("timezone_in() {");
  // The span runs from the function's opening line through the first lone '}' line; the + 3 keeps
  // that "\n}\n" whole.
  const std::string reader = script.substr(start, script.find("\n}\n", start) + 3 - start);
  return shell_output(reader + "timezone_in " + shell_quoted(file) + "; printf '%s' \"$TIMEZONE\"");
}
std::string read_by_old_pipeline(const std::string& file) {
  // The old pipeline turns '[' into ';' and ';' into '#', removes spaces, and takes the value of
  // every line starting with optional tabs and TIMEZONE=, keeping the last one. It then strips one
  // pair of double quotes or, failing that, single quotes; t skips the single-quote step after a
  // double-quote match.
  return shell_output("TIMEZONE=`sed 's/\\[/;/g' " + shell_quoted(file) +
                      " | sed 's/;/#/g' | tr -d ' ' | sed -n 's/^[[:blank:]]*TIMEZONE=//p' | tail -n 1 | "
                      "sed -e 's/^\"\\(.*\\)\"$/\\1/' -e t -e \"s/^'\\(.*\\)'$/\\1/\"`; printf '%s' \"$TIMEZONE\"");
}

// Every CR goes, the value ends at the first tab or comment, minutes that
// are not one or two digits go: the zone line always gets a number. Every
// other text reads as the old pipeline read it.
TEST_F(TimezoneSync, ReaderGivesTheOldValueSaveWhereTheZoneWouldBeLost) {
  struct Case {
    const char* name;
    std::string text;
    const char* changed;  // the new value; null: the old pipeline's
  };
  // By the changed cases, a CR is dropped even inside the value, so -1\r0 reads -10. The value
  // ends before a tab or a ';' or '[' comment. Minutes that are not one or two digits are cut, so
  // -5:30* reads -5 and 3:300,M3 reads 3,M3. The NUL case is split after \0 so the next 0 is not
  // read into the octal escape, and its length 17 keeps the embedded NULs.
  const Case cases[] = {
      {"plain", "TIMEZONE=-5:30\n", nullptr},
      {"sections and blanks", "[general]\n  TIMEZONE = -5:45\n;x\n", nullptr},
      {"double quotes", "TIMEZONE=\"-5:30\"\n", nullptr},
      {"single quotes", "TIMEZONE='-10'\n", nullptr},
      {"rule fields", "TIMEZONE=-9:30,M3.5.0,M10.5.0/3\n", nullptr},
      {"more colons", "TIMEZONE=-5:30:00\n", nullptr},
      {"glob", "TIMEZONE=*\n", nullptr},
      {"command text", "TIMEZONE=$(reboot)`id`\n", nullptr},
      {"IFS in the hours", "TIMEZONE=${IFS}-5\n", nullptr},
      {"backslash", "TIMEZONE=-5\\:30\n", nullptr},
      {"empty", "", nullptr},
      {"empty value", "TIMEZONE=\n", nullptr},
      {"no final newline", "TIMEZONE=-8", nullptr},
      {"leading tab", "\t TIMEZONE=-7\n", nullptr},
      {"last line counts", "TIMEZONE=-8\nTIMEZONE=3\n", nullptr},
      {"long", "TIMEZONE=" + std::string(5000, '1') + "\n", nullptr},
      {"NUL bytes",
       std::string("TIMEZONE=-5\0:3\0"
                   "0\n",
                   17),
       nullptr},
      {"CRLF", "TIMEZONE=-5:30\r\n", "-5:30"},
      {"CR inside", "TIMEZONE=-1\r0\n", "-10"},
      {"comment after", "TIMEZONE=-5:30 ; the PBX clock\n", "-5:30"},
      {"quoted, comment after", "TIMEZONE=\"-9\" [x]\n", "-9"},
      {"tabs", "TIMEZONE=-5:30\t*\t2\n", "-5:30"},
      {"star after minutes", "TIMEZONE=-5:30*\n", "-5"},
      {"IFS after minutes", "TIMEZONE=-5:30${IFS}\n", "-5"},
      {"letters for minutes", "TIMEZONE=-5:ab\n", "-5"},
      {"colon alone", "TIMEZONE=-5:\n", "-5"},
      {"long minutes", "TIMEZONE=-5:99999999999999999999999\n", "-5"},
      {"three digits, rule kept", "TIMEZONE=3:300,M3\n", "3,M3"},
  };
  const std::string file = pbx.tree.path("tmp/ntp.conf.val");
  for (const Case& c : cases) {
    pbx.tree.write("tmp/ntp.conf.val", c.text);
    // Without a changed value, the old pipeline run on the same file gives the expected text.
    const std::string expected = c.changed ? std::string(c.changed) : read_by_old_pipeline(file);
    EXPECT_EQ(read_by_script(file), expected) << c.name;
    if (c.changed) {
      // A changed case must also differ from the old pipeline, or it would not exercise a new
      // rule.
      EXPECT_NE(read_by_old_pipeline(file), expected) << c.name << ": the old reader read it too";
    }
    // A non-empty new value must leave a zone line with at least one digit.
    if (c.changed && *c.changed != '\0') {
      EXPECT_EQ(provision("Q59"), 0);
      EXPECT_TRUE(std::regex_match(zone_line("001122aabbcc.cfg"), std::regex("Time Zone          :-?[0-9]+")))
          << c.name << ": " << zone_line("001122aabbcc.cfg");
    }
  }
}

TEST_F(TimezoneSync, NtpConfValWinsOverNtpConf) {
  pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-10\n");
  pbx.tree.write("etc/asterisk/ntp.conf", "TIMEZONE = 5\n");
  provision("Q50");
  // 66 is -10 in the zone table; ntp.conf's 5 would have given 12.
  EXPECT_EQ(zone_line("001122aabbcc"), "Time Zone          :66");
}

// A FIFO or a directory where ntp.conf belongs is no time zone: the
// fall-back value, and nothing waits.
TEST_F(TimezoneSync, NtpConfThatIsNoRegularFileCountsAsAbsent) {
  const std::string conf = pbx.tree.path("etc/asterisk/ntp.conf");
  pbx.tree.mkdir("etc/asterisk");
  // A FIFO with no writer would block a reader, so the run must not wait on it.
  ASSERT_EQ(::mkfifo(conf.c_str(), 0644), 0);
  EXPECT_EQ(provision("Q50"), 0);
  // 56 is the zone-table fall-back, and the 32 below is the quarter-hour one.
  EXPECT_EQ(zone_line("001122aabbcc"), "Time Zone          :56");
  std::filesystem::remove(conf);
  pbx.tree.mkdir("etc/asterisk/ntp.conf");
  EXPECT_EQ(provision("Q59"), 0);
  EXPECT_EQ(zone_line("001122aabbcc.cfg"), "Time Zone          :32");
}

TEST_F(TimezoneSync, TraceLinesFollowTheToolsOwnLinesInOrder) {
  pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-8\n");
  PhoneRecord unknown;
  unknown.manufacturer = "nobody";
  // An unknown maker is refused before and after the talvo phone, so the script's trace line must
  // sit between the two refusals.
  pbx.provision(unknown);
  provision("Q50");
  pbx.provision(unknown);
  const std::string refusal =
      "Your phone manufacturer 'nobody' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,"
      "hanlong,lava,fanvil. please check it\n";
  EXPECT_EQ(pbx.output(), refusal + "east digit 1 num 8 zone 56\n" + refusal);
}

// Whatever a value holds, only the tool's own time zone line is edited,
// and nothing read from the profile becomes a command or a sed program.
TEST_F(TimezoneSync, ValuesHoldingTimeZoneArriveAsTypedAndTheLineIsStillSynchronised) {
  // -5:30 gives 46 in the zone table and 22 in quarter hours, the values checked below.
  pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=-5:30\n");
  pbx.tree.write("shadow", "root:x:0:\n");
  const std::string canary = pbx.tree.path("canary");
  // The values copy the zone line's text, hold sed commands such as w aimed at the shadow file,
  // repeat the template line exactly, or mix quotes, '&', '/', '#' and backslashes.
  const std::string values[] = {
      "x Time Zone #touch " + canary + "; #e;a\\",
      "Time Zone #g#w " + pbx.tree.path("shadow"),
      "Time Zone          :56",
      "a&b/c\\d'e\"f#g",
  };
  // Member pointers let each value go into each of the four fields in turn.
  std::string PhoneRecord::*const fields[] = {&PhoneRecord::l1exten, &PhoneRecord::l1label, &PhoneRecord::l1secret,
                                              &PhoneRecord::phoneversion};
  for (const char* phonetype : {"Q50", "Q59"}) {
    for (std::string PhoneRecord::*field : fields) {
      for (const std::string& value : values) {
        PhoneRecord p;
        p.manufacturer = "talvo";
        p.phonetype = phonetype;
        p.phonemac = "001122AABBCC";
        p.l1exten = "201";
        p.*field = value;
        EXPECT_EQ(pbx.provision(p), 0);
        const bool quarter_hours = std::string(phonetype) == "Q59";
        const std::string synced = quarter_hours ? "001122aabbcc.cfg" : "001122aabbcc";
        const std::string kept = quarter_hours ? "001122aabbcc" : "001122aabbcc.cfg";
        EXPECT_EQ(zone_line(synced), quarter_hours ? "Time Zone          :22" : "Time Zone          :46") << value;
        // Apart from that one line, the edited file is the copy it was made from.
        std::string edited = pbx.tree.read("srv/tftpboot/" + synced);
        const std::size_t at = edited.find("\n" + zone_line(synced) + "\n") + 1;
        edited.replace(at, zone_line(synced).size(), "Time Zone          :56");
        EXPECT_EQ(edited, pbx.tree.read("srv/tftpboot/" + kept)) << value;
      }
    }
  }
  EXPECT_FALSE(pbx.tree.exists("canary"));
  EXPECT_EQ(pbx.tree.read("shadow"), "root:x:0:\n");
}

// /tmp/ntp.conf.val counts only when no one but root can have written it
// or can change it: another owner, group or other write bits, a second
// name (a hard link to some root file), or a symlink make it absent.
TEST_F(TimezoneSync, NtpConfValOthersCouldHaveWrittenIsNotRead) {
  // ntp.conf gives -10, zone 66, and the .val file gives 5, zone 12, so 66 shows the .val file was
  // passed over.
  pbx.tree.write("etc/asterisk/ntp.conf", "TIMEZONE = -10\n");
  const std::string val = pbx.tree.path("tmp/ntp.conf.val");
  const std::string other = pbx.tree.path("other");
  // The cases are group write, other write, a second hard link, a symlink in place of the file,
  // and a foreign owner.
  const std::function<void()> untrusted[] = {
      [&] { ASSERT_EQ(::chmod(val.c_str(), 0620), 0); },
      [&] { ASSERT_EQ(::chmod(val.c_str(), 0602), 0); },
      [&] { ASSERT_EQ(::link(val.c_str(), other.c_str()), 0); },
      [&] {
        std::filesystem::rename(val, other);
        std::filesystem::create_symlink(other, val);
      },
      [&] { ASSERT_EQ(::chown(val.c_str(), 65534, 65534), 0); },
  };
  for (std::size_t i = 0; i < std::size(untrusted); ++i) {
    // The foreign owner is the last case, so the break skips only it.
    if (i == 4 && ::geteuid() != 0) break;  // only root can hand a file to another owner
    pbx.tree.write("tmp/ntp.conf.val", "TIMEZONE=5\n");
    // A fixed mode, whatever the umask, so only the change below can make the file fail the check.
    ASSERT_EQ(::chmod(val.c_str(), 0644), 0);
    untrusted[i]();
    EXPECT_EQ(provision("Q50"), 0);
    EXPECT_EQ(zone_line("001122aabbcc"), "Time Zone          :66") << i;  // from ntp.conf
    std::filesystem::remove(val);
    // Removing a missing path returns false without throwing, so the cases that made no second
    // name need no special handling.
    std::filesystem::remove(other);
  }
}

// Nothing of the run goes through /tmp: what another user leaves at the
// old conversion's path is neither read, written, followed nor waited on.
TEST_F(TimezoneSync, NothingGoesThroughTmp) {
  pbx.tree.write("etc/asterisk/ntp.conf", "TIMEZONE = -10\n");
  pbx.tree.write("victim", "keep\n");
  // A FIFO, a directory or a symlink to victim is planted where the old conversion wrote.
  const std::string planted = pbx.tree.path("tmp/provision.ntp.conf");
  pbx.tree.mkdir("tmp");
  const std::function<void()> plants[] = {
      [&] { ASSERT_EQ(::mkfifo(planted.c_str(), 0666), 0); },
      [&] { pbx.tree.mkdir("tmp/provision.ntp.conf"); },
      [&] { std::filesystem::create_symlink(pbx.tree.path("victim"), planted); },
  };
  for (const auto& plant : plants) {
    plant();
    EXPECT_EQ(provision("Q50"), 0);
    EXPECT_EQ(zone_line("001122aabbcc"), "Time Zone          :66");
    std::filesystem::remove(planted);
  }
  // The symlink was not followed into victim.
  EXPECT_EQ(pbx.tree.read("victim"), "keep\n");
}

}  // namespace
}  // namespace autoprov
