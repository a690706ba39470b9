#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/value_rules.h"
#include "profiles/writers.h"

namespace autoprov {

ProfilePlan escene_plan(const PhoneRecord& phone, const Paths& paths) {
  return writes({paths.tftp_root() + normalize_mac(phone.phonemac) + ".xml"});
}

// <mac>.xml for Escene and Qtech phones; every setting is an attribute.
// The phone's own spellings stay: two blanks before EnableAccount,
// DaylightSaveingFlag, and a blank before the second "/>".
int write_escene(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  const std::string ip = xml_attr(context.pbx.IP);
  return write_profile(
      context, plan.files[0],
      render({
          "<all>",
          "<sipUsers>",
          {R"(   <sipUser id="0"  EnableAccount="1" UserNumber="%s" Password="%s" DomainName="%s:%s"/>)",
           xml_attr(phone.l1exten), xml_attr(phone.l1secret), ip, xml_attr(context.pbx.sipport)},
          "</sipUsers>",
          "<SysTimes>",
          {R"(   <systime SNTPAddress="%s" DaylightSaveingFlag="0" SNTPEnableFlag="0" TimeZoneType="20" />)", ip},
          "</SysTimes>",
          "</all>",
      }));
}

}  // namespace autoprov
