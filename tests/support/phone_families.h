#pragma once

#include <string>
#include <vector>

// One phone of every maker and model family the tool knows, with the files
// it gets for the MAC 001122AABBCC (below the TFTP root). The bytes of
// those files, for extension 201, label Reception, secret s3cret and time
// zone TZA-8 on a PBX at 192.168.1.10:5060 with TIMEZONE -8, are under
// tests/reference/profiles/<reference>/.
namespace autoprov::testing {

struct Family {
  const char* manufacturer;
  const char* phonetype;
  const char* reference;
  const char* files;     // separated by blanks, the phone's own profile first
  const char* reported;  // the name "cannot open" gives for the profile; null: a script makes it
  const char* secret;    // an XPath to the secret in an XML profile; null: no XML
};

// clang-format off
inline const Family kEveryFamily[] = {
    {"talvo",        "Q50",          "house_zone_table",   "001122aabbcc 001122aabbcc.cfg",    "001122aabbcc",        nullptr},
    {"planet",       "Q59",          "house_quarter_hour", "001122aabbcc 001122aabbcc.cfg",    "001122aabbcc",        nullptr},
    {"dlink",        "Voxpanel",     "voxpanel",           "001122aabbcc.conf",                "001122aabbcc",        nullptr},
    {"Fanvil",       "X3S",          "fanvil",             "001122aabbcc 001122aabbcc.cfg",    "001122aabbcc",        nullptr},
    {"Fanvil",       "Voxpanel",     "voxpanel",           "001122aabbcc.conf",                "001122aabbcc.conf",   nullptr},
    {"grandstream",  "GXP",          "grandstream",        "cfg001122aabbcc.xml",              "cfg001122aabbcc.xml", "string(//P34)"},
    {"yealink",      "T21",          "yealink",            "001122aabbcc.cfg",                 "001122aabbcc.cfg",    nullptr},
    {"escene",       "ES",           "escene",             "001122aabbcc.xml",                 "001122aabbcc.xml",    "string(//sipUser/@Password)"},
    {"Qtech",        "Q",            "escene",             "001122aabbcc.xml",                 "001122aabbcc.xml",    "string(//sipUser/@Password)"},
    {"akuvox",       "R50",          "akuvox",             "001122AABBCC.cfg",                 "001122AABBCC.cfg",    nullptr},
    {"mocet",        "ModelA",       "mocet",              "MOCET/ModelA/001122aabbcc.xml",    "MOCET/ModelA/001122aabbcc.xml", "string(//Line_Password)"},
    {"cisco",        "7941",         "cisco_79xx",         "SEP001122AABBCC.cnf.xml dialplan.xml", "SEP001122AABBCC.cnf.xml", "string(//authPassword)"},
    {"cisco",        "7911G",        "cisco_79xx",         "SEP001122AABBCC.cnf.xml dialplan.xml", "SEP001122AABBCC.cnf.xml", "string(//authPassword)"},
    {"cisco",        "SPA504G",      "cisco_flat",         "Cisco/SPA504G/001122AABBCC.cfg",   "Cisco/SPA504G/001122AABBCC.cfg", "string(//Password_1_)"},
    {"htek",         "UC912",        "htek",               "cfg001122aabbcc.xml",              "cfg001122aabbcc.xml", "string(//P34)"},
    {"Lava telecom", "SNR-VP-51(P)", "lava_snr",           "001122aabbcc.conf",                "001122aabbcc.conf",   nullptr},
    {"Lava telecom", "LV-2SB(-P)",   "lava_lv",            "cfg001122aabbcc.xml",              nullptr,               "string(//P34)"},
};
// clang-format on

inline std::vector<std::string> files_of(const Family& family) {
  std::vector<std::string> files;
  std::string name;
  for (const char* c = family.files;; ++c) {
    if (*c == ' ' || *c == '\0') {
      files.push_back(name);
      name.clear();
      if (*c == '\0') return files;
    } else {
      name += *c;
    }
  }
}

}  // namespace autoprov::testing
