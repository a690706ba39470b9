#include "base/text.h"
#include "dispatch/conventions.h"
#include "dispatch/value_rules.h"
#include "profiles/writers.h"

namespace autoprov {

ProfilePlan grandstream_plan(const PhoneRecord& phone, const Paths&) {
  return {{"cfg" + normalize_mac(phone.phonemac) + ".xml"}, {}, ""};
}

// cfg<mac>.xml: the phone's first account, server and time zone as
// numbered P-parameters.
int write_grandstream(const PhoneRecord& phone, Provisioner& site) {
  if (provisioning_off(phone)) return 0;
  strip_port_eol(site.pbx.sipport);
  const std::string path = site.paths.tftp_root() + grandstream_plan(phone, site.paths).files[0];

  const std::string exten = xml_text(phone.l1exten);
  const std::string ip = xml_text(site.pbx.IP);
  return write_profile(site, path,
                       render({
                           R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                           R"(<gs_provision version="1">)",
                           R"(  <config version="1">)",
                           R"(    <P271>1</P271>)",
                           {R"(    <P270>%s</P270>)", exten},
                           {R"(    <P47>%s:%s</P47>)", ip, xml_text(site.pbx.sipport)},
                           {R"(    <P35>%s</P35>)", exten},
                           {R"(    <P36>%s</P36>)", exten},
                           {R"(    <P34>%s</P34>)", xml_text(phone.l1secret)},
                           R"(    <P31>1</P31>)",
                           {R"(    <P30>%s</P30>)", ip},
                           {R"(    <P64>%s</P64>)", xml_text(phone.timezone)},
                           {R"(    <P3>%s</P3>)", xml_text(phone.l1label)},
                           R"(  </config>)",
                           R"(</gs_provision>)",
                       }));
}

}  // namespace autoprov
