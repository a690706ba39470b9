/*
 * Provisions Grandstream phones with one XML file built line by line by render, with every phone
 * and PBX value escaped as element text.
 */
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"

namespace autoprov {

namespace {

// "cfg" is joined directly to the MAC, with no separator.
void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({"cfg", plan.mac, ".xml"}); }

// cfg<mac>.xml: the phone's first account, server and time zone as
// numbered P-parameters.
int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // Escaped once and used for P270, P35 and P36.
  const XmlValue exten = xml_text(phone.l1exten);
  // The PBX address fills P47, where it is joined to the SIP port, and also P30.
  const XmlValue ip = xml_text(context.pbx.IP);
  return write_profile(context, plan,
                       render({
                           R"(<?xml version="1.0" encoding="UTF-8" ?>)",
                           R"(<gs_provision version="1">)",
                           R"(  <config version="1">)",
                           R"(    <P271>1</P271>)",
                           {R"(    <P270>%s</P270>)", exten},
                           {R"(    <P47>%s:%s</P47>)", ip, xml_text(context.pbx.sipport)},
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

}  // namespace

// With lower12, a MAC longer than 12 characters is cut to its first 12 and lower-cased:
// "AABBCCDDEEFF" gives cfgaabbccddeeff.xml.
extern const Family kGrandstream{"Grandstream", MacForm::lower12, nullptr, plan, write};

}  // namespace autoprov
