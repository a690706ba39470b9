#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/writers.h"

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

int write_key_value(const PhoneRecord& phone, WriterContext& context, const std::string& conf,
                    const std::string& reported) {
  return write_profile(context, conf, key_value_text(phone, context.pbx), reported);
}

}  // namespace

ProfilePlan key_value_plan(const PhoneRecord& phone, const Paths& paths) {
  return writes({paths.tftp_root() + normalize_mac(phone.phonemac) + ".conf"});
}

int write_house_key_value(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  const std::string& conf = plan.files[0];
  // The house brand reports the name without ".conf".
  return write_key_value(phone, context, conf, conf.substr(0, conf.size() - 5));
}

int write_fanvil_key_value(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_key_value(phone, context, plan.files[0], plan.files[0]);
}

}  // namespace autoprov
