#include "driver/run.h"

#include "base/files.h"
#include "base/line_reader.h"
#include "dispatch/auto_phone_config.h"
#include "inventory/phone_list.h"

namespace autoprov {

namespace {
const char* const kReleaseNotes[] = {
    "Changed in 2014.04.17 v1.2",
    "Changed in 2014.06.25 v1.3,support:talvo/dlink/grandstream/yealink/escene/planet/akuvox",
    "Changed in 2014.08.25 v1.4,changed for yealink new cfg",
    "Changed in 2014.08.25 v1.5,support:mocet/cisco",
    "Changed in 2014.10.14 v1.6,support:hanlong",
    "changed in 2015 01.22 v1.7,voxpanel supported.",
    "changed in 2015 03.13 v1.8,Fanvil manufacturer supported.",
    "changed in 2015.12.01 v2.1.3,add new type phones for Cisco and Yealink.",
    "changed in 2016 11.23 v2.1.6,sync pbx timezone for talvo phones.other manufacture phones default use UTC-8.",
};
}  // namespace

void print_release_notes(Console& console) {
  for (const char* note : kReleaseNotes) console.line(note);
}

namespace {

// Empties the TFTP root as "rm -rf /srv/tftpboot//*" would, and says what
// stayed: a phone must not keep a profile the list no longer gives it.
void clear_tftp_root(const Paths& paths, Console& console) {
  const ClearOutcome outcome = clear_directory(paths.tftp_root());
  if (outcome.unreadable) console.line("cannot clear " + paths.tftp_root() + " directory,please check.");
  if (outcome.not_removed == 1) console.line("cannot remove " + outcome.first + " file,please check.");
  if (outcome.not_removed > 1)
    console.line("cannot remove " + outcome.first + " and " + std::to_string(outcome.not_removed - 1) +
                 " more files,please check.");
}

}  // namespace

int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup) {
  // A second run waits for this one, then rebuilds the root from its list.
  const DirectoryLock lock(paths.tftp_root());
  PbxSettings pbx;
  pbx.sipport = read_sip_port(paths.sip_conf(), console);
  if (!port_text_fits(pbx.sipport)) {
    console.line(port_too_long_line(paths.sip_conf()));
    return -1;
  }
  strip_port_eol(pbx.sipport);
  const std::string interface_name = read_interface_name(paths.udhcpd_conf(), console);
  const std::optional<std::string> address = lookup(interface_name);
  if (!address) {
    // Profiles pointing at no server would be worse than the ones the
    // phones have now: leave the TFTP root alone.
    console.line("cannot get the IPv4 address of interface " + interface_name + ",please check.");
    return -1;
  }
  pbx.IP = *address;

  LineReader phone_list(paths.phones_conf());
  const std::string not_open = "File: " + paths.phones_conf() + " is not open ,fail.";
  if (!phone_list.is_open()) {
    console.line(not_open);
    return -1;
  }

  // The root is emptied once the first phone has been read whole, so a list
  // that cannot be read leaves the phones their current profiles.
  WriterContext context{paths, pbx, console, shell};
  bool cleared = false;
  bool any_failed = false;
  const PhoneListWalk walk = walk_phone_list(phone_list, [&](const PhoneSection& section) {
    if (!cleared) clear_tftp_root(paths, console);
    cleared = true;
    any_failed = auto_phone_config(section.record, context) != 0 || any_failed;
  });
  if (walk.read_failed && walk.phones == 0) {
    console.line(not_open);
    console.flush();
    return -1;
  }
  if (!cleared) clear_tftp_root(paths, console);
  if (walk.read_failed) console.line("cannot read " + paths.phones_conf() + " file,please check.");
  print_release_notes(console);
  console.flush();
  // One phone without its profile fails the run, wherever it stands.
  return walk.read_failed || any_failed ? -1 : 0;
}

}  // namespace autoprov
