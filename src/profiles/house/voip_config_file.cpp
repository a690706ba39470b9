#include <unistd.h>

#include "base/text.h"
#include "profiles/kit/conventions.h"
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

// Writes the profile (the plan's first file, under the bare MAC) and copies
// it to its ".cfg" name (the second); -1 when either cannot be had whole.
int write_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context,
                      std::initializer_list<Line> time_zone) {
  const std::string& profile = plan.files[0];
  const std::string& copy = plan.files[1];
  if (write_profile(context, profile, voip_config_text(phone, context.pbx, time_zone)) != 0) return -1;
  if (run_command(context, fill("[ -f %s ] && cp -f %s  %s", {profile, profile, copy})) != 0) {
    (void)::unlink(copy.c_str());  // a cut-off copy is no profile
    report_cannot_open(context, copy);
    return -1;
  }
  return 0;
}

}  // namespace

// The profile under the bare MAC, and its copy that Q57/Q59 phones fetch.
ProfilePlan voip_config_plan(const PhoneRecord& phone, const Paths& paths) {
  const std::string profile = paths.tftp_root() + normalize_mac(phone.phonemac);
  return writes({profile, profile + ".cfg"});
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

int write_house_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // 56 until the time zone script has put in the PBX's own zone.
  if (write_voip_config(phone, plan, context, {"Time Zone          :56"}) != 0) return -1;
  return sync_house_timezone(normalize_mac(phone.phonemac), phone.phonetype, context);
}

int write_fanvil_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_voip_config(phone, plan, context,
                           {"Time Zone          :32", "Location           :0", "Time Zone Name     :UTC+8"});
}

}  // namespace autoprov
