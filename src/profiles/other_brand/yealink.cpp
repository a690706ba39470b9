#include <string>

#include "base/text.h"
#include "dispatch/conventions.h"
#include "profiles/writers.h"

namespace autoprov {

ProfilePlan yealink_plan(const PhoneRecord& phone, const Paths&) {
  return {{normalize_mac(phone.phonemac) + ".cfg"}, {}, ""};
}

// <mac>.cfg: key = value lines for account 1 and the time server. The phone
// insists on no blank before the password's '='; the time zone is fixed.
int write_yealink(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  const std::string path = site.paths.tftp_root() + yealink_plan(phone, site.paths).files[0];
  strip_port_eol(site.pbx.sipport);

  const std::string& ip = site.pbx.IP;
  const std::string rule(87, '#');
  const std::string banner = "##" + std::string(27, ' ') + "Account1 Settings" + std::string(38, ' ');
  return write_profile(site, path,
                       render({
                           "#!version:1.0.0.1",
                           rule.c_str(),
                           banner.c_str(),
                           rule.c_str(),
                           "account.1.enable = 1",
                           {"account.1.label = %s", phone.l1exten},
                           {"account.1.display_name = %s", phone.l1label},
                           {"account.1.auth_name = %s", phone.l1exten},
                           {"account.1.user_name = %s", phone.l1exten},
                           {"account.1.password= %s", phone.l1secret},
                           {"account.1.sip_server_host = %s", ip},
                           {"account.1.sip_server_port = %s", site.pbx.sipport},
                           {"local_time.ntp_server1 = %s", ip},
                           "local_time.time_zone = +8",
                       }));
}

}  // namespace autoprov
