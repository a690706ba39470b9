#include "base/stop.h"
#include "base/text.h"
#include "profiles/house/timezone_scripts.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

// Fanvil phones keep a fixed zone; the house brand's has 56 until its time
// zone script has put in the PBX's own zone.
enum class TimeZone { fanvil_fixed, house_zone_table, house_quarter_hours };

std::string time_zone_lines(TimeZone zone) {
  if (zone == TimeZone::fanvil_fixed)
    return render({"Time Zone          :32", "Location           :0", "Time Zone Name     :UTC+8"});
  return render({"Time Zone          :56"});
}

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
std::string voip_config_text(const PhoneRecord& phone, const PbxSettings& pbx, TimeZone zone) {
  return version_line(phone) +
         render({
             "<GLOBAL CONFIG MODULE>",
             {"SNTP Server        :%s", pbx.IP},
             "Enable SNTP        :1",
         }) +
         time_zone_lines(zone) +
         render({
             "<SIP CONFIG MODULE>",
             {"SIP  Port          :%s", pbx.sipport},
             "Reg Retry Time     :30",
         }) +
         sip_line_list(phone, pbx) + "<<END OF FILE>>\n";
}

// Drafts the profile (the plan's first file, under the bare MAC) and its
// copy under the ".cfg" name (the second), lets the house brand's time zone
// script edit the one its phone fetches (quarter-hour phones fetch the
// copy), then publishes both. -1 when either cannot be had whole. A run
// that is stopping publishes neither.
int write_voip_config(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context, TimeZone zone) {
  Publisher& publisher = context.publisher;
  Publisher::Draft profile;
  switch (publisher.draft(plan.files[0], voip_config_text(phone, context.pbx, zone), profile)) {
    case FileWrite::written: break;
    case FileWrite::cannot_open: report_cannot_open(context, plan.files[0]); return -1;
    case FileWrite::cannot_write: report_cannot_write(context, plan.files[0]); return -1;
  }
  Publisher::Draft copy;
  const bool copied = publisher.draft(plan.files[1], copy) &&
                      run_command(context, fill("[ -f @PROFILE@ ] && cp -f @PROFILE@  @COPY@",
                                                {{"PROFILE", profile.temp}, {"COPY", copy.temp}})) == 0;
  if (stop_signal() != 0) return 0;
  if (!copied) {
    copy = Publisher::Draft();  // a cut-off copy is no profile
    report_cannot_open(context, plan.files[1]);
    (void)publish_draft(context, profile, plan.files[0]);
    return -1;
  }
  int result = 0;
  if (zone == TimeZone::house_zone_table)
    result = sync_house_timezone(TimezoneScript::zone_table, profile.temp, context);
  if (zone == TimeZone::house_quarter_hours)
    result = sync_house_timezone(TimezoneScript::quarter_hour, copy.temp, context);
  if (stop_signal() != 0) return 0;
  if (publish_draft(context, profile, plan.files[0]) != 0) return -1;  // no copy of a profile that is not there
  return publish_draft(context, copy, plan.files[1]) != 0 ? -1 : result;
}

// The profile under the bare MAC, and its copy that Q57/Q59 phones fetch.
void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac}, {plan.mac, ".cfg"}); }

int write_house_zone_table(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_voip_config(phone, plan, context, TimeZone::house_zone_table);
}

int write_house_quarter_hours(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_voip_config(phone, plan, context, TimeZone::house_quarter_hours);
}

int write_fanvil(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_voip_config(phone, plan, context, TimeZone::fanvil_fixed);
}

}  // namespace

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

// House-brand phones (talvo, planet, dlink) other than Voxpanel models; Q57/57P
// and Q59 phones count their time zone in quarter hours.
extern const Family kHouseVoipConfig{"house brand VOIP CONFIG FILE", MacForm::lower12, kTimezoneScript, plan,
                                     write_house_zone_table};
extern const Family kHouseVoipConfigQuarterHours{"house brand VOIP CONFIG FILE", MacForm::lower12, kTimezoneScript,
                                                 plan, write_house_quarter_hours};
extern const Family kFanvilVoipConfig{"Fanvil VOIP CONFIG FILE", MacForm::lower12, nullptr, plan, write_fanvil};

}  // namespace autoprov
