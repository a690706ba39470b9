#include "base/text.h"
#include "dispatch/conventions.h"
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

ProfilePlan akuvox_plan(const PhoneRecord& phone, const Paths&) {
  return {{upper_mac(phone.phonemac) + ".cfg"}, {}, ""};
}

// <MAC>.cfg, the MAC upper-cased; the file ends with the NTP server line and
// no empty line after it.
int write_akuvox(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  strip_port_eol(site.pbx.sipport);
  const std::string path = site.paths.tftp_root() + akuvox_plan(phone, site.paths).files[0];

  return write_profile(site, path,
                       account_enable_line() + config_account_block(phone, site.pbx) +
                           render({
                               "Config.Settings.SNTP.Enable = 1",
                               "",
                               "Config.Settings.SNTP.TimeZone = +8",
                               "",
                               "Config.Settings.SNTP.Name = China(Beijing)",
                               "",
                               {"Config.Settings.SNTP.NTPServer1 = %s", site.pbx.IP},
                           }));
}

}  // namespace autoprov
