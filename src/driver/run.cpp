#include "driver/run.h"

#include "dispatch/auto_phone_config.h"
#include "dispatch/conventions.h"
#include "dispatch/text.h"
#include "inventory/line_reader.h"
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

int run_autoprov(const Paths& paths, Console& console, Shell& shell, const AddressLookup& lookup) {
  PbxSettings pbx;
  pbx.sipport = read_sip_port(paths.sip_conf(), console);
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
  if (!phone_list.is_open()) {
    console.line("File: " + paths.phones_conf() + " is not open ,fail.");
    return -1;
  }

  Provisioner site{paths, pbx, console, shell};
  run_command(site, fill("rm -rf %s/*", {paths.tftp_root()}));
  const int result =
      walk_phone_list(phone_list, [&site](const PhoneRecord& phone) { return auto_phone_config(phone, site); });
  print_release_notes(console);
  console.flush();
  return result;
}

}  // namespace autoprov
