#include "base/text.h"
#include "dispatch/conventions.h"
#include "dispatch/value_rules.h"
#include "profiles/writers.h"

namespace autoprov {

ProfilePlan escene_plan(const PhoneRecord& phone, const Paths&) {
  return {{normalize_mac(phone.phonemac) + ".xml"}, {}, ""};
}

// <mac>.xml for Escene and Qtech phones; every setting is an attribute.
// The phone's own spellings stay: two blanks before EnableAccount,
// DaylightSaveingFlag, and a blank before the second "/>".
int write_escene(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  strip_port_eol(site.pbx.sipport);
  const std::string path = site.paths.tftp_root() + escene_plan(phone, site.paths).files[0];

  const std::string ip = xml_attr(site.pbx.IP);
  return write_profile(
      site, path,
      render({
          "<all>",
          "<sipUsers>",
          {R"(   <sipUser id="0"  EnableAccount="1" UserNumber="%s" Password="%s" DomainName="%s:%s"/>)",
           xml_attr(phone.l1exten), xml_attr(phone.l1secret), ip, xml_attr(site.pbx.sipport)},
          "</sipUsers>",
          "<SysTimes>",
          {R"(   <systime SNTPAddress="%s" DaylightSaveingFlag="0" SNTPEnableFlag="0" TimeZoneType="20" />)", ip},
          "</SysTimes>",
          "</all>",
      }));
}

}  // namespace autoprov
