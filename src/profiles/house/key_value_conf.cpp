#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"

namespace autoprov {

namespace {

// Static addressing when system_dhcp begins with "no". With DHCP the
// server and network keys stay, each with its blank and no value.
std::string key_value_text(const PhoneRecord& phone, const PbxSettings& pbx) {
  const bool fixed = equals_ci_over(phone.system_dhcp, "no", 2);
  const std::string& ip = pbx.IP;
  return render({
      "[sipsection]",
      fixed ? Line("RegistrarServerAddress %s 0", ip) : Line("RegistrarServerAddress "),
      fixed ? Line("OutBoundProxyAddress %s 0", ip) : Line("OutBoundProxyAddress "),
      fixed ? Line("ProxyServerAddress %s 0", ip) : Line("ProxyServerAddress "),
      "Expires 60 0",
      "LocatingSIPServer 1 0",
      {"Username %s 0", phone.l1exten},
      {"Password %s 0", phone.l1secret},
      {"DisplayName P%s 0", phone.l1label},
      "Autoanswer 1",
      "",
      "[system]",
      fixed ? Line("DHCP 0") : Line("DHCP 1"),
      fixed ? Line("StaticIP %s", phone.system_ip) : Line("StaticIP "),
      fixed ? Line("GatewayIP %s", phone.system_gw) : Line("GatewayIP "),
      fixed ? Line("NetMask %s", phone.system_nm) : Line("NetMask "),
  });
}

void fanvil_plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac, ".conf"}); }

// The house brand reports the name without ".conf".
void house_plan(const PhoneRecord& phone, ProfilePlan& plan) {
  fanvil_plan(phone, plan);
  plan.reported = plan.mac;
}

int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_profile(context, plan, key_value_text(phone, context.pbx));
}

}  // namespace

// Voxpanel models of the house brand (talvo, planet, dlink) and of Fanvil.
extern const Family kHouseKeyValue{"house brand key-value", MacForm::lower12, nullptr, house_plan, write};
extern const Family kFanvilKeyValue{"Fanvil key-value", MacForm::lower12, nullptr, fanvil_plan, write};

}  // namespace autoprov
