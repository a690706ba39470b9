/*
 * Provisions Yealink phones with one <mac>.cfg file of key = value lines. plan names the file from
 * plan.mac alone. write renders the account 1 settings from the phone record and the PBX address
 * and SIP port. The family runs no script, so kYealink carries nullptr where Mocet has its script
 * name.
 */
#include <string>

#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"

namespace autoprov {

namespace {

// The phone record is not read: with plan.mac 001565aabb01, the name is 001565aabb01.cfg, as the
// check tests expect.
void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac, ".cfg"}); }

// <mac>.cfg: key = value lines for account 1 and the time server. The phone
// insists on no blank before the password's '='; the time zone is fixed.
int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // The PBX address is used twice, as the SIP server and as the first NTP server.
  const std::string& ip = context.pbx.IP;
  return write_profile(context, plan,
                       render({
                           "#!version:1.0.0.1",
                           "#######################################################################################",
                           "##                           Account1 Settings                                      ",
                           "#######################################################################################",
                           "account.1.enable = 1",
                           {"account.1.label = %s", phone.l1exten},
                           {"account.1.display_name = %s", phone.l1label},
                           {"account.1.auth_name = %s", phone.l1exten},
                           {"account.1.user_name = %s", phone.l1exten},
                           {"account.1.password= %s", phone.l1secret},
                           {"account.1.sip_server_host = %s", ip},
                           {"account.1.sip_server_port = %s", context.pbx.sipport},
                           {"local_time.ntp_server1 = %s", ip},
                           "local_time.time_zone = +8",
                       }));
}

}  // namespace

// nullptr for the script name keeps this family out of the list of script names that
// family_scripts() returns.
extern const Family kYealink{"Yealink", MacForm::lower12, nullptr, plan, write};

}  // namespace autoprov
