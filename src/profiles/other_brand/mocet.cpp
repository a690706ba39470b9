#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"
#include "profiles/scripts.h"

namespace autoprov {

namespace {

constexpr char kScript[] = "mocet_tmp";

// Makes MOCET/<model>, parents included; %s is the model.
constexpr char kDirectoryScript[] = R"SH(#! /bin/bash
mocet_directory=@TFTP@MOCET/%s
mkdir -p $mocet_directory
)SH";

// The %s marks, in order: extension (Line_Extention, Line_User), secret,
// extension (display name), PBX address, SIP port twice (proxy and
// registrar). The phone's own element names stay as they are.
constexpr char kProfile[] = R"XML(<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<PhoneConfig>
<LineSettings index="0">
<Line_Server_Mode type="integer">0</Line_Server_Mode>
<Line_Enable type="integer">1</Line_Enable>
<Line_Extention type="string">%s</Line_Extention>
<Line_User type="string">%s</Line_User>
<Line_Password type="string">%s</Line_Password>
<Line_DisplayName type="string">%s</Line_DisplayName>
<Line_SipProxy type="string">%s</Line_SipProxy>
<Line_SipProxyPort type="integer">%s</Line_SipProxyPort>
<Line_SipRegistrar type="string"/>
<Line_SipRegistrarPort type="integer">%s</Line_SipRegistrarPort>
<Line_SIPRegExpireTime type="integer">3600</Line_SIPRegExpireTime>
</LineSettings>
</PhoneConfig>
)XML";

// MOCET/<model>/<mac>.xml, one directory per model.
ProfilePlan plan(const PhoneRecord& phone, const std::string& mac, std::string_view) {
  if (!model_dir_is_acceptable(phone.phonetype)) return refuses(model_dir_refusal(phone));
  ProfilePlan plan = writes({"MOCET/" + phone.phonetype + "/" + mac + ".xml"});
  plan.model_directory = "MOCET/" + phone.phonetype;
  return plan;
}

int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  if (!make_model_directory_ready(context, plan)) return -1;
  const std::string script = mocet_directory_script(context.paths, phone.phonetype);
  switch (run_temporary_script(context, kScript, script)) {
    case ScriptRun::not_created: context.console.line("Can not create the mocet_config directory."); return -1;
    case ScriptRun::failed: context.console.line("Creating directory failed!"); return -1;
    case ScriptRun::stopped: return 0;
    case ScriptRun::succeeded: break;
  }

  const std::string exten = xml_text(phone.l1exten);
  const std::string port = xml_text(context.pbx.sipport);
  return write_profile(
      context, plan,
      fill(kProfile, {exten, exten, xml_text(phone.l1secret), exten, xml_text(context.pbx.IP), port, port}));
}

}  // namespace

std::string mocet_directory_script(const Paths& paths, const std::string& phonetype) {
  return fill(paths.expand(kDirectoryScript), {phonetype});
}

extern const Family kMocet{"Mocet", MacForm::lower12, kScript, plan, write};

}  // namespace autoprov
