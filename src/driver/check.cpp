/*
 * Implements --check. It reads the SIP port and LAN address as a run would and checks the TFTP
 * root, then walks the phone list, handing each section to PhoneListCheck. Each section gets one
 * line printed at once, built from the same plan_phone a run uses, and its problems are queued.
 * finish prints the queued problems only after every section line, followed by their count, and
 * returns the exit status. Across sections the checker remembers which section wrote each file and
 * which maker owns each MAC. This lets it report clashes against the earlier section, while
 * nothing is written or run.
 */
#include "driver/check.h"

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/line_reader.h"
#include "base/text.h"
#include "base/tree.h"
#include "dispatch/auto_phone_config.h"
#include "dispatch/manufacturer.h"
#include "driver/settings.h"
#include "inventory/phone_list.h"

namespace autoprov {

namespace {

// Exactly 12 hex digits, in either case; any separator fails.
bool is_hex_mac(std::string_view mac) {
  if (mac.size() != 12) return false;
  for (char c : mac)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Example: "00-11-22-aa-bb-cc" gives "001122aabbcc"; any other character stays.
std::string without_separators(std::string_view mac) {
  std::string out;
  for (char c : mac)
    if (c != ':' && c != '-' && c != '.') out += c;
  return out;
}

// The phone's files come first, then the shared ones, separated by single spaces.
std::string joined(const std::vector<std::string>& words, const std::vector<std::string>& more) {
  std::string out;
  for (const auto* list : {&words, &more})
    for (const std::string& w : *list) out += (out.empty() ? "" : " ") + w;
  return out;
}

// State for one --check. section_ points at the section being handled and is read by the private
// helpers, while problems_, writers_ and macs_ accumulate over the whole list.
class PhoneListCheck {
 public:
  PhoneListCheck(const Paths& paths, Console& console) : paths_(paths), console_(console) {}

  void handle(const PhoneSection& section) {
    section_ = &section;
    // The list's own problems for this section are queued before the ones found here.
    take(section.problems);
    const PhoneRecord& phone = section.record;
    const PhonePlan plan = plan_phone(phone);
    // Example without a family: "unknown manufacturer 'Foo' (phonetype X)". With a family, its
    // name is followed by the phonetype.
    std::string understood =
        plan.family ? std::string(plan.family->name) : "unknown manufacturer '" + phone.manufacturer + "'";
    if (!phone.phonetype.empty())
      understood += plan.family ? " " + phone.phonetype : " (phonetype " + phone.phonetype + ")";
    const std::string said = section.name() + ": " + understood + ": ";
    if (plan.switched_off) {
      console_.line(said + "nothing, switched off");
      return;
    }
    if (!plan.refusal.empty()) {
      console_.line(said + "nothing: " + plan.refusal);
      // An unknown manufacturer gets a suggestion instead of a problem about refused_key.
      if (!plan.family)
        unknown_manufacturer(phone.manufacturer);
      else
        problem(section.where(plan.refused_key),
                std::string("a run skips this phone (correct its ") + plan.refused_key + " line): " + plan.refusal);
      return;
    }
    // The first missing template ends the section: no file is claimed and no MAC is recorded for
    // it.
    for (const std::string& read : plan.profile.reads) {
      const std::string needed = paths_.asterisk(read);
      if (is_regular_file(needed)) continue;
      // The run's script has nothing to copy: no profile for this phone.
      std::string line = said;
      line.append("nothing: ").append(needed).append(" is missing");
      console_.line(line);
      problem(section.where("phonetype"),
              needed + " is missing, so a run writes no profile for this phone; put the model's template there");
      return;
    }
    console_.line(said + joined(plan.profile.files, plan.profile.shared));
    // Only the phone's own files are tested against mount points, not the shared ones.
    for (const std::string& file : plan.profile.files)
      if (mounts_.holds(single_slashes(file)))
        problem(section.where("phonemac"), file +
                                               " is at or below a mount point in the TFTP root, so a run "
                                               "cannot publish it; unmount what is mounted there");
    const auto must_be_set = [&](const char* key, const std::string& value) {
      if (value.empty())
        problem(section.where(key), std::string(key) + " is empty, so the phone cannot register; set it");
    };
    // An empty extension or secret is reported but does not stop the checks that follow.
    must_be_set("l1exten", phone.l1exten);
    must_be_set("l1secret", phone.l1secret);
    check_mac(phone, plan);
    // Claims come last, so a file collision is queued after this section's other problems.
    for (const std::string& file : plan.profile.files) claim(single_slashes(file));
  }

  void take(const std::vector<ListProblem>& problems) {
    for (const ListProblem& p : problems) problem(p.where, p.what);
  }

  // Problems are printed only here, after every section line. The result is the exit status: 0
  // with none, 1 with any.
  int finish() {
    for (const std::string& line : problems_) console_.line(line);
    console_.line(problems_.empty() ? "no problems" : std::to_string(problems_.size()) + " problem(s)");
    return problems_.empty() ? 0 : 1;
  }

  void problem(const std::string& where, const std::string& what) {
    problems_.push_back("problem: " + where + ": " + what);
  }

 private:
  void unknown_manufacturer(const std::string& manufacturer) {
    if (manufacturer.empty()) {
      problem(section_->where("manufacturer"), "no manufacturer is set; add a manufacturer= line");
      return;
    }
    // closest picks among the keywords in match order. When it finds none, the whole list in admin
    // order is offered instead.
    const std::string meant = closest(manufacturer, manufacturer_keywords());
    problem(section_->where("manufacturer"),
            "manufacturer '" + manufacturer + "' is unknown; " +
                (meant.empty() ? "use one of " + known_manufacturers() : "did you mean '" + meant + "'?"));
  }

  // A phone asks for its file by its 12 hex digits (Cisco phones by their
  // whole MAC); a MAC typed otherwise names a file that no phone fetches.
  // Characters beyond the 12 that name the file are ignored by a run.
  void check_mac(const PhoneRecord& phone, const PhonePlan& plan) {
    const std::string where = section_->where("phonemac");
    const std::string& mac = phone.phonemac;
    const MacForm form = plan.family->mac;
    // mac_part gives the part of phonemac that names the files under this family's MacForm.
    const std::string in_files(mac_part(form, mac));
    if (is_hex_mac(in_files)) {
      // When the part that names the files is shorter than phonemac, the excess is counted: a
      // 14-character value whose first 12 name the files gets a problem for 2 characters.
      if (in_files.size() < mac.size())
        problem(where, "phonemac '" + mac + "' has " + std::to_string(mac.size() - 12) +
                           " character(s) after the 12 that name the file, which a run ignores; remove them");
      same_mac_elsewhere(to_lower(in_files), plan);
      return;
    }
    // Families that carry the whole MAC are stripped of separators as typed; the others are
    // trimmed first.
    const std::string plain = without_separators(carries_whole_mac(form) ? mac : std::string(trimmed(mac)));
    PhoneRecord as_fetched = phone;
    // Planning a copy of the phone gives the file name a phone really fetches, for use in the
    // message. The copy uses the cleaned MAC, or a fixed sample MAC when that is still not 12 hex
    // digits.
    as_fetched.phonemac = is_hex_mac(plain) ? plain : "001122aabbcc";
    const std::vector<std::string> fetched = plan_phone(as_fetched).profile.files;
    const std::string wanted = fetched.empty() ? "" : fetched.front();
    const std::string& written = plan.profile.files.front();
    // Only a MAC that becomes valid once its separators are removed is checked against other
    // makers.
    if (is_hex_mac(plain)) {
      problem(where, "phonemac '" + mac + "' holds separators, so a run writes " + written + " but the phone fetches " +
                         wanted + "; write it as " + plain);
      same_mac_elsewhere(to_lower(plain), plan);
    } else {
      problem(where, "phonemac '" + mac + "' is not 12 hex digits, so a run writes " + written +
                         ", which no phone fetches (they fetch names such as " + wanted +
                         "); write the phone's MAC as 12 hex digits");
    }
  }

  // One phone is one maker's: the same MAC for two makers is two profiles
  // for one phone, and it fetches only one of them.
  void same_mac_elsewhere(const std::string& mac, const PhonePlan& plan) {
    const std::string maker = plan.family->name;
    // emplace keeps the first section that used a MAC; a repeat under the same family name is not
    // reported here.
    const auto [at, fresh] = macs_.emplace(mac, std::make_pair(section_->name(), maker));
    if (fresh || at->second.second == maker) return;
    problem(section_->where("phonemac"), "phonemac " + mac + " is also " + at->second.first + "'s, a " +
                                             at->second.second + " phone, so one phone gets two makers' profiles; " +
                                             "give each phone its own phonemac");
  }

  void claim(const std::string& file) {
    const auto [at, fresh] = writers_.emplace(file, section_->name());
    if (fresh) return;
    problem(section_->where("phonemac"), "writes " + file + ", as " + at->second +
                                             " does, so the earlier profile is lost; give each phone its own phonemac");
    // The map now names the latest writer, so a third phone writing the same file is reported
    // against the second.
    at->second = section_->name();
  }

  const Paths& paths_;
  // Mount points below the TFTP root are read once per check. This member must stay declared after
  // paths_, which its initializer uses.
  const MountPoints mounts_ = MountPoints::below(paths_.tftp_root());
  Console& console_;
  const PhoneSection* section_ = nullptr;
  std::vector<std::string> problems_;
  std::map<std::string, std::string> writers_;                       // file -> section
  std::map<std::string, std::pair<std::string, std::string>> macs_;  // MAC -> section, family
};

}  // namespace

// Problems with the root, the port and the address are queued like section problems and printed
// together by finish.
int check_autoprov(const Paths& paths, Console& console, const AddressLookup& lookup) {
  const SipPort port = read_sip_port(paths.sip_conf(), console);
  const LanAddress lan = read_lan_address(paths.udhcpd_conf(), console, lookup);
  console.line("SIP port: " +
               (port.fits ? port.text : "none, longer than " + std::to_string(kMaxPortText) + " characters"));
  console.line("interface: " + lan.interface_name);
  PhoneListCheck check(paths, console);
  // Something other than a directory in the root's place means a run changes nothing. A missing
  // root is only a warning, since a run makes it.
  if (exists_but_not_directory(paths.tftp_root()))
    check.problem(paths.tftp_root(),
                  "the TFTP root is no directory, so a run changes nothing; remove what stands there and make it "
                  "a directory");
  else if (!is_directory(paths.tftp_root()))
    check.problem(paths.tftp_root(),
                  "the TFTP root is missing; a run makes it (mode 0755), check that the TFTP "
                  "server serves it");
  if (!port.fits)
    check.problem(paths.sip_conf(), "its udpbindaddr port is longer than " + std::to_string(kMaxPortText) +
                                        " characters, so a run changes nothing; correct that line");
  if (lan.address) {
    console.line("address: " + *lan.address);
  } else {
    console.line("address: none");
    check.problem("interface " + lan.interface_name,
                  "it has no IPv4 address, so a run changes nothing; check udhcpd_gui.conf and the interface");
  }

  LineReader phone_list(paths.phones_conf());
  // Without a readable list no section is checked, but the problems queued so far are still
  // printed.
  if (!phone_list.is_open()) {
    console.line("File: " + paths.phones_conf() + " is not open ,fail.");
    check.problem(paths.phones_conf(),
                  "no phone list can be read, so a run changes nothing; save the phone list there as a regular file");
    return check.finish();
  }
  const PhoneListWalk walk = walk_phone_list(phone_list, [&check](const PhoneSection& section) {
    check.handle(section);
    return true;
  });
  // The walk's own problems are queued after all those of the sections.
  check.take(walk.problems);
  if (walk.read_failed)
    check.problem(paths.phones_conf(), "it cannot be read to its end, so a run stops there; check the flash");
  return check.finish();
}

}  // namespace autoprov
