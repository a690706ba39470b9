#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"

namespace autoprov {

namespace {

// Static addressing when system_dhcp begins with "no". With DHCP the
// server and network keys stay, each with its blank and no value.
std::string server_lines(bool fixed, const std::string& ip) {
  if (!fixed) {
    return render({
        "RegistrarServerAddress ",
        "OutBoundProxyAddress ",
        "ProxyServerAddress ",
    });
  }
  return render({
      {"RegistrarServerAddress %s 0", ip},
      {"OutBoundProxyAddress %s 0", ip},
      {"ProxyServerAddress %s 0", ip},
  });
}

std::string network_lines(bool fixed, const PhoneRecord& phone) {
  if (!fixed) {
    return render({
        "DHCP 1",
        "StaticIP ",
        "GatewayIP ",
        "NetMask ",
    });
  }
  return render({
      "DHCP 0",
      {"StaticIP %s", phone.system_ip},
      {"GatewayIP %s", phone.system_gw},
      {"NetMask %s", phone.system_nm},
  });
}

std::string key_value_text(const PhoneRecord& phone, const PbxSettings& pbx) {
  const bool fixed = equals_ci_over(phone.system_dhcp, "no", 2);
  return render({"[sipsection]"}) + server_lines(fixed, pbx.IP) +
         render({
             "Expires 60 0",
             "LocatingSIPServer 1 0",
             {"Username %s 0", phone.l1exten},
             {"Password %s 0", phone.l1secret},
             {"DisplayName P%s 0", phone.l1label},
             "Autoanswer 1",
             "",
             "[system]",
         }) +
         network_lines(fixed, phone);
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
