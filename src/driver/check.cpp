#include "driver/check.h"

#include <sys/stat.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "base/text.h"
#include "dispatch/auto_phone_config.h"
#include "dispatch/conventions.h"
#include "dispatch/manufacturer.h"
#include "inventory/phone_list.h"

namespace autoprov {

namespace {

std::string without_line_ending(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return std::string(line);
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The word of `words` that `typed` most likely meant, or "" when none is
// close: one it begins, or one a few typing slips away.
std::string closest(std::string_view typed, const std::vector<std::string_view>& words) {
  if (typed.empty()) return "";
  std::string best;
  std::size_t best_distance = 3;  // more slips than this is another word
  for (std::string_view word : words) {
    const std::size_t distance =
        equals_ci_over(word, typed, typed.size()) ? 0 : edit_distance(typed, word.substr(0, typed.size() + 2));
    if (distance < best_distance && distance < word.size() / 2 + 1) {
      best_distance = distance;
      best = std::string(word);
    }
  }
  return best;
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

bool is_hex_mac(std::string_view mac) {
  if (mac.size() != 12) return false;
  for (char c : mac)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string without_separators(std::string_view mac) {
  std::string out;
  for (char c : mac)
    if (c != ':' && c != '-' && c != '.') out += c;
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

class PhoneListCheck {
 public:
  PhoneListCheck(const Paths& paths, Console& console) : paths_(paths), console_(console) {}

  void observe(const PhoneListLine& line) {
    using Kind = PhoneListLine::Kind;
    const std::string text = without_line_ending(line.text);
    if (line.number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0)
      problem("line 1",
              "the file begins with a UTF-8 byte order mark, which hides what the line holds; save the "
              "phone list without it");
    const std::string stripped = trimmed(text);
    if (line.kind == Kind::header) {
      section_ = text + " line " + std::to_string(line.number);
    } else if (!stripped.empty() && stripped.front() == '[') {
      problem("line " + std::to_string(line.number),
              "'" + text + "' is no section header because it does not begin in column 1, so its keys go to " +
                  (section_.empty() ? std::string("no section") : section_) + "; remove the leading blanks");
    } else if (line.kind == Kind::before_sections) {
      PhoneRecord scratch;
      if (read_key_line(scratch, line.text))
        problem("line " + std::to_string(line.number),
                "'" + text + "' stands before the first section header and is ignored; move it below a [header]");
    } else if (line.kind == Kind::other) {
      unknown_key(text, stripped);
    }
  }

  void handle(const PhoneRecord& phone) {
    const PhonePlan plan = plan_phone(phone, paths_);
    std::string understood = plan.family ? std::string(plan.family) : "unknown manufacturer";
    if (!phone.phonetype.empty()) understood += " " + phone.phonetype;
    if (plan.switched_off) {
      console_.line(section_ + ": " + understood + ": nothing, switched off");
      return;
    }
    if (!plan.refusal.empty()) {
      console_.line(section_ + ": " + understood + ": nothing: " + plan.refusal);
      if (!plan.family)
        unknown_manufacturer(phone.manufacturer);
      else
        problem(section_, "a run skips this phone: " + plan.refusal);
      return;
    }
    console_.line(section_ + ": " + understood + ": " + joined(plan.profile.files));
    for (const std::string& needed : plan.profile.reads)
      if (!is_regular_file(needed))
        problem(section_,
                needed + " is missing, so a run writes no profile for this phone; put the model's template there");
    const auto must_be_set = [this](const char* key, const std::string& value) {
      if (value.empty()) problem(section_, std::string(key) + " is empty, so the phone cannot register; set it");
    };
    must_be_set("l1exten", phone.l1exten);
    must_be_set("l1secret", phone.l1secret);
    check_mac(phone, plan);
    for (const std::string& file : plan.profile.files) claim(file);
  }

  int finish() {
    for (const std::string& line : problems_) console_.line(line);
    console_.line(problems_.empty() ? "no problems" : std::to_string(problems_.size()) + " problem(s)");
    return problems_.empty() ? 0 : 1;
  }

  void problem(const std::string& where, const std::string& what) {
    problems_.push_back("problem: " + where + ": " + what);
  }

 private:
  void unknown_key(const std::string& text, const std::string& stripped) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || stripped.empty() || stripped.front() == ';' || stripped.front() == '#') return;
    const std::string key = trimmed(text.substr(0, equals));
    const std::string meant = closest(key, phone_list_keys());
    std::string advice = "check its spelling";
    if (!meant.empty())
      advice = "did you mean '" + meant + "'" +
               (text.front() == ' ' || text.front() == '\t' ? " (keys begin in column 1)?" : "?");
    problem(section_, "'" + text.substr(0, equals) + "' is no phone list key and is ignored; " + advice);
  }

  void unknown_manufacturer(const std::string& manufacturer) {
    if (manufacturer.empty()) {
      problem(section_, "no manufacturer is set; add a manufacturer= line");
      return;
    }
    const std::string meant = closest(manufacturer, manufacturer_keywords());
    problem(section_, "manufacturer '" + manufacturer + "' is unknown; " +
                          (meant.empty() ? std::string("use one of talvo, planet, dlink, grandstream, yealink, escene, "
                                                       "Qtech, akuvox, mocet, cisco, htek, Lava telecom, Fanvil")
                                         : "did you mean '" + meant + "'?"));
  }

  // A phone asks for its file by its 12 hex digits; a MAC typed otherwise
  // names a file that no phone fetches.
  void check_mac(const PhoneRecord& phone, const PhonePlan& plan) {
    if (is_hex_mac(phone.phonemac)) return;
    const std::string plain = without_separators(phone.phonemac);
    PhoneRecord as_fetched = phone;
    as_fetched.phonemac = is_hex_mac(plain) ? plain : "001122aabbcc";
    const ProfilePlan fetched = plan_phone(as_fetched, paths_).profile;
    const std::string wanted = fetched.files.empty() ? "" : fetched.files.front();
    if (is_hex_mac(plain))
      problem(section_, "phonemac '" + phone.phonemac + "' holds separators, so a run writes " +
                            plan.profile.files.front() + " but the phone fetches " + wanted + "; write it as " + plain);
    else
      problem(section_, "phonemac '" + phone.phonemac + "' is not 12 hex digits, so a run writes " +
                            plan.profile.files.front() + ", which no phone fetches (they fetch names such as " +
                            wanted + "); write the phone's MAC as 12 hex digits");
  }

  void claim(const std::string& file) {
    if (file == "dialplan.xml") return;  // every 79xx phone shares it
    const auto [at, fresh] = writers_.emplace(file, section_);
    if (fresh) return;
    problem(section_, "writes " + file + ", as " + at->second +
                          " does, so the earlier profile is lost; give each phone its own phonemac");
    at->second = section_;
  }

  const Paths& paths_;
  Console& console_;
  std::string section_;
  std::vector<std::string> problems_;
  std::map<std::string, std::string> writers_;
};

}  // namespace

int check_autoprov(const Paths& paths, Console& console, const AddressLookup& lookup) {
  std::string sipport = read_sip_port(paths.sip_conf(), console);
  const bool port_fits = port_text_fits(sipport);
  strip_port_eol(sipport);
  const std::string interface_name = read_interface_name(paths.udhcpd_conf(), console);
  const std::optional<std::string> address = lookup(interface_name);
  console.line("SIP port: " +
               (port_fits ? sipport : "none, longer than " + std::to_string(kMaxPortText) + " characters"));
  console.line("interface: " + interface_name);
  PhoneListCheck check(paths, console);
  if (!port_fits)
    check.problem(paths.sip_conf(), "its udpbindaddr port is longer than " + std::to_string(kMaxPortText) +
                                        " characters, so a run changes nothing; correct that line");
  if (address) {
    console.line("address: " + *address);
  } else {
    console.line("address: none");
    check.problem("interface " + interface_name,
                  "it has no IPv4 address, so a run changes nothing; check udhcpd_gui.conf and the interface");
  }

  LineReader phone_list(paths.phones_conf());
  if (!phone_list.is_open()) {
    console.line("File: " + paths.phones_conf() + " is not open ,fail.");
    check.problem(paths.phones_conf(), "no phone list can be read, so a run changes nothing");
    return check.finish();
  }
  const PhoneListWalk walk = walk_phone_list(
      phone_list,
      [&check](const PhoneRecord& phone) {
        check.handle(phone);
        return 0;
      },
      [&check](const PhoneListLine& line) { check.observe(line); });
  if (walk.read_failed)
    check.problem(paths.phones_conf(), "it cannot be read to its end, so a run stops there; check the flash");
  return check.finish();
}

}  // namespace autoprov
