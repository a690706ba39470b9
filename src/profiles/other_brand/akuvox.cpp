#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/writers.h"

namespace autoprov {

// Each setting line is followed by an empty line. The label is the phone's
// label, the display name its extension.
std::string config_account_block(const PhoneRecord& phone, const PbxSettings& pbx) {
  return render({
      {"Config.Account1.General.Label = %s", phone.l1label},
      "",
      {"Config.Account1.General.DisplayName = %s", phone.l1exten},
      "",
      {"Config.Account1.General.Username = %s", phone.l1exten},
      "",
      {"Config.Account1.General.AuthName = %s", phone.l1exten},
      "",
      {"Config.Account1.General.Pwd = %s", phone.l1secret},
      "",
      {"Config.Account1.Sip.Server = %s", pbx.IP},
      "",
      {"Config.Account1.Sip.Port = %s", pbx.sipport},
      "",
  });
}

std::string account_enable_line() { return render({"Config.Account1.General.Enable = 1", ""}); }

namespace {

void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac, ".cfg"}); }

// <MAC>.cfg, the MAC upper-cased; the file ends with the NTP server line and
// no empty line after it.
int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_profile(context, plan,
                       account_enable_line() + config_account_block(phone, context.pbx) +
                           render({
                               "Config.Settings.SNTP.Enable = 1",
                               "",
                               "Config.Settings.SNTP.TimeZone = +8",
                               "",
                               "Config.Settings.SNTP.Name = China(Beijing)",
                               "",
                               {"Config.Settings.SNTP.NTPServer1 = %s", context.pbx.IP},
                           }));
}

}  // namespace

extern const Family kAkuvox{"Akuvox", MacForm::upper12, nullptr, plan, write};

}  // namespace autoprov
