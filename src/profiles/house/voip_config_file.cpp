#include "base/stop.h"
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

// Drafts the profile (the plan's first file, under the bare MAC) and its
// copy under the ".cfg" name (the second), lets the house brand's time zone
// script edit the one its phone fetches, then publishes both. -1 when
// either cannot be had whole.
int write_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context,
                      std::initializer_list<Line> time_zone, bool sync_time_zone) {
  Publisher& publisher = context.publisher;
  Publisher::Draft profile;
  Publisher::Draft copy;
  switch (publisher.draft(plan.files[0], voip_config_text(phone, context.pbx, time_zone), profile)) {
    case FileWrite::written: break;
    case FileWrite::cannot_open: report_cannot_open(context, plan.files[0]); return -1;
    case FileWrite::cannot_write: report_cannot_write(context, plan.files[0]); return -1;
  }
  // A run that is stopping publishes neither.
  const auto stopping = [&] {
    if (stop_signal() == 0) return false;
    publisher.discard(profile);
    publisher.discard(copy);
    return true;
  };
  const bool copied =
      publisher.draft(plan.files[1], copy) &&
      run_command(context, fill("[ -f %s ] && cp -f %s  %s", {profile.temp, profile.temp, copy.temp})) == 0;
  if (stopping()) return 0;
  if (!copied) {
    publisher.discard(copy);  // a cut-off copy is no profile
    report_cannot_open(context, plan.files[1]);
    (void)publish_draft(context, profile, plan.files[0]);
    return -1;
  }
  int result = 0;
  if (sync_time_zone)
    result =
        sync_house_timezone(counts_quarter_hours(phone.phonetype) ? copy.temp : profile.temp, phone.phonetype, context);
  if (stopping()) return 0;
  if (publish_draft(context, profile, plan.files[0]) != 0) {
    publisher.discard(copy);  // no copy of a profile that is not there
    return -1;
  }
  return publish_draft(context, copy, plan.files[1]) != 0 ? -1 : result;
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
  return write_voip_config(phone, plan, context, {"Time Zone          :56"}, true);
}

int write_fanvil_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_voip_config(phone, plan, context,
                           {"Time Zone          :32", "Location           :0", "Time Zone Name     :UTC+8"}, false);
}

}  // namespace autoprov
