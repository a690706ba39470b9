#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"

namespace autoprov {

namespace {

void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac, ".xml"}); }

// <mac>.xml for Escene and Qtech phones; every setting is an attribute.
// The phone's own spellings stay: two blanks before EnableAccount,
// DaylightSaveingFlag, and a blank before the second "/>".
int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  const XmlValue ip = xml_attr(context.pbx.IP);
  return write_profile(
      context, plan,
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

}  // namespace

extern const Family kEscene{"Escene", MacForm::lower12, nullptr, plan, write};

}  // namespace autoprov
