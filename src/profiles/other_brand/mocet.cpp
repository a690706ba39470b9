/*
 * Provisions Mocet phones with one XML profile per phone under MOCET/<phonetype>/. plan refuses a
 * phonetype that cannot name a model directory, then names the profile and records the model
 * directory. write first makes that directory with a temporary bash script below the TFTP root,
 * then fills the XML template with the phone's extension and secret and the PBX address and SIP
 * port. Since the phonetype goes into both the path and the script text, plan's refusal has to
 * come before write. kMocet joins the family name, MAC form, script name and both steps into one
 * Family.
 */
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"
#include "profiles/scripts.h"

namespace autoprov {

namespace {

// Name under which run_temporary_script creates the script; kMocet carries it too, and the
// dispatch tests expect it among family_scripts().
constexpr char kScript[] = "mocet_tmp";

// Makes MOCET/<model>, parents included.
constexpr char kDirectoryScript[] = R"SH(#! /bin/bash
mocet_directory=@TFTP@MOCET/@MODEL@
mkdir -p $mocet_directory
)SH";

// The phone's own element names stay as they are.
constexpr char kProfile[] = R"XML(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<PhoneConfig>
<LineSettings index="0">
<Line_Server_Mode type="integer">0</Line_Server_Mode>
<Line_Enable type="integer">1</Line_Enable>
<Line_Extention type="string">@EXTEN@</Line_Extention>
<Line_User type="string">@EXTEN@</Line_User>
<Line_Password type="string">@SECRET@</Line_Password>
<Line_DisplayName type="string">@EXTEN@</Line_DisplayName>
<Line_SipProxy type="string">@PBX_IP@</Line_SipProxy>
<Line_SipProxyPort type="integer">@SIP_PORT@</Line_SipProxyPort>
<Line_SipRegistrar type="string"/>
<Line_SipRegistrarPort type="integer">@SIP_PORT@</Line_SipRegistrarPort>
<Line_SIPRegExpireTime type="integer">3600</Line_SIPRegExpireTime>
</LineSettings>
</PhoneConfig>
)XML";

// MOCET/<model>/<mac>.xml, one directory per model.
void plan(const PhoneRecord& phone, ProfilePlan& plan) {
  // The refusal comes first, so nothing is planned for a phonetype such as '../x', which the tests
  // expect to be skipped with a message.
  if (!model_dir_is_acceptable(phone.phonetype)) return plan.refuses(model_dir_refusal(phone));
  // With phonetype X1 and plan.mac 0019f3aabb01, this names MOCET/X1/0019f3aabb01.xml.
  plan.writes({"MOCET/", phone.phonetype, "/", plan.mac, ".xml"});
  assign_joined(plan.model_directory, {"MOCET/", phone.phonetype});
}

int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // Returns -1 before any script runs when the planned model directory cannot be made ready.
  if (!make_model_directory_ready(context, plan)) return -1;
  const std::string script = mocet_directory_script(context.paths, phone.phonetype);
  // not_created and failed end this phone with -1 and a console line; stopped returns 0 with no
  // profile; only succeeded goes on to write the profile.
  switch (run_temporary_script(context, kScript, script)) {
    case ScriptRun::not_created: context.console.line("Can not create the mocet_config directory."); return -1;
    case ScriptRun::failed: context.console.line("Creating directory failed!"); return -1;
    case ScriptRun::stopped: return 0;
    case ScriptRun::succeeded: break;
  }

  // Every value is XML-escaped before substitution; the extension fills four elements, and the SIP
  // port fills both the proxy and the registrar port.
  return write_profile(context, plan,
                       fill(kProfile, {{"EXTEN", xml_text(phone.l1exten)},
                                       {"SECRET", xml_text(phone.l1secret)},
                                       {"PBX_IP", xml_text(context.pbx.IP)},
                                       {"SIP_PORT", xml_text(context.pbx.sipport)}}));
}

}  // namespace

// The phonetype goes into the script as it stands, so this relies on the model directory check in
// plan having passed.
std::string mocet_directory_script(const Paths& paths, const std::string& phonetype) {
  return fill(kDirectoryScript, {{"TFTP", paths.tftp_root()}, {"MODEL", phonetype}});
}

extern const Family kMocet{"Mocet", MacForm::lower12, kScript, plan, write};

}  // namespace autoprov
