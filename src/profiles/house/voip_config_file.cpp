#include <unistd.h>

#include "base/text.h"
#include "dispatch/conventions.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

std::string version_line(const PhoneRecord& phone) {
  const std::string version = phone.phoneversion.empty() ? "1003" : phone.phoneversion;
  return "<<VOIP CONFIG FILE>>Version:3." + version + "\n";
}

// A name line ends with exactly one line feed, even when the value has one.
std::string name_line(const char* label, const std::string& value) {
  std::string line = label + value;
  if (line.empty() || line.back() != '\n') line += '\n';
  return line;
}

// Both house-brand and Fanvil files; they differ only in the time zone lines.
std::string voip_config_text(const PhoneRecord& phone, const PbxSettings& pbx, std::initializer_list<Line> time_zone) {
  return version_line(phone) +
         render({
             "<GLOBAL CONFIG MODULE>",
             {"SNTP Server        :%s", pbx.IP},
             "Enable SNTP        :1",
         }) +
         render(time_zone) +
         render({
             "<SIP CONFIG MODULE>",
             {"SIP  Port          :%s", pbx.sipport},
             "Reg Retry Time     :30",
         }) +
         sip_line_list(phone, pbx) + "<<END OF FILE>>\n";
}

struct VoipConfigNames {
  std::string profile;  // the MAC without extension; the reported name
  std::string copy;     // the same with ".cfg"
  std::string copy_command;
};

VoipConfigNames voip_config_names(const PhoneRecord& phone, const Paths& paths) {
  const ProfilePlan plan = voip_config_plan(phone, paths);
  VoipConfigNames names{paths.tftp_root() + plan.files[0], paths.tftp_root() + plan.files[1], ""};
  names.copy_command = fill("[ -f %s ] && cp -f %s  %s", {names.profile, names.profile, names.copy});
  return names;
}

// Writes the profile and copies it to its ".cfg" name; -1 when either
// cannot be had whole.
int write_voip_config(const PhoneRecord& phone, Provisioner& site, const VoipConfigNames& names,
                      std::initializer_list<Line> time_zone) {
  strip_port_eol(site.pbx.sipport);
  if (write_profile(site, names.profile, voip_config_text(phone, site.pbx, time_zone)) != 0) return -1;
  if (run_command(site, names.copy_command) != 0) {
    (void)::unlink(names.copy.c_str());  // a cut-off copy is no profile
    report_cannot_open(site, names.copy);
    return -1;
  }
  return 0;
}

}  // namespace

// The profile under the bare MAC, and its copy that Q57/Q59 phones fetch.
ProfilePlan voip_config_plan(const PhoneRecord& phone, const Paths&) {
  const std::string mac = normalize_mac(phone.phonemac);
  return {{mac, mac + ".cfg"}, {}, ""};
}

std::string sip_line_list(const PhoneRecord& phone, const PbxSettings& pbx) {
  const std::string& name = phone.l1label.empty() ? phone.l1exten : phone.l1label;
  return render({
             "--SIP Line List--  :",
             {"SIP1 Phone Number  :%s", phone.l1exten},
         }) +
         name_line("SIP1 Display Name  :", name) + name_line("SIP1 Sip Name      :", name) +
         render({
             {"SIP1 Register Addr :%s", pbx.IP},
             {"SIP1 Register Port :%s", pbx.sipport},
             {"SIP1 Register User :%s", phone.l1exten},
             {"SIP1 Register Pswd  :%s", phone.l1secret},
             "SIP1 Register TTL  :60",
             "SIP1 Enable Reg    :1",
             {"SIP1 Proxy Addr    :%s", pbx.IP},
             {"SIP1 Proxy Port    :%s", pbx.sipport},
             {"SIP1 Proxy User    :%s", phone.l1exten},
             {"SIP1 Proxy Pswd     :%s", phone.l1secret},
         });
}

int write_house_voip_config(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  const std::string mac = normalize_mac(phone.phonemac);
  const VoipConfigNames names = voip_config_names(phone, site.paths);
  // 56 until the time zone script has put in the PBX's own zone.
  if (write_voip_config(phone, site, names, {"Time Zone          :56"}) != 0) return -1;
  return sync_house_timezone(mac, phone.phonetype, site);
}

int write_fanvil_voip_config(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  const VoipConfigNames names = voip_config_names(phone, site.paths);
  return write_voip_config(phone, site, names,
                           {"Time Zone          :32", "Location           :0", "Time Zone Name     :UTC+8"});
}

}  // namespace autoprov
