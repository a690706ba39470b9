/*
 * Provisions Cisco phones that take a flat-profile XML under a directory for each model. plan
 * refuses a phonetype that cannot name a directory. Otherwise it names Cisco/<model>/<mac>.cfg and
 * records Cisco/<model> as the directory the script makes. write readies that directory, runs the
 * temporary script built by cisco_directory_script, and only after the script succeeds fills and
 * publishes the profile.
 */
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"
#include "profiles/scripts.h"

namespace autoprov {

namespace {

// The name the temporary script is written under, shared by the Family entry, run_temporary_script
// and the cannot-create report.
constexpr char kScript[] = "cisco_tmp";

// Makes Cisco/<model>, parents included. phone_type and mac_label are set
// for the phone's firmware tools only.
constexpr char kDirectoryScript[] = R"SH(#! /bin/bash
cisco_cfg_directory=@TFTP@Cisco/@MODEL@
phone_type=@MODEL@
export mac_label=@MAC@.cfg
mkdir -p $cisco_cfg_directory
)SH";

// $USER is the phone's own macro; the SIP ports of extensions 1 to 3 are
// fixed.
constexpr char kProfile[] = R"XML(<flat-profile>
<Extension_1_ group="Phone/Line_Key_1">1</Extension_1_>
<Short_Name_1_ group="Phone/Line_Key_1">$USER</Short_Name_1_>
<Share_Call_Appearance_1_ group="Phone/Line_Key_1">private</Share_Call_Appearance_1_>
<Extended_Function_1_ group="Phone/Line_Key_1"/>
<Extension_2_ group="Phone/Line_Key_2">1</Extension_2_>
<Short_Name_2_ group="Phone/Line_Key_2">$USER</Short_Name_2_>
<Share_Call_Appearance_2_ group="Phone/Line_Key_2">private</Share_Call_Appearance_2_>
<Extended_Function_2_ group="Phone/Line_Key_2"/>
<Extension_3_ group="Phone/Line_Key_3">1</Extension_3_>
<Short_Name_3_ group="Phone/Line_Key_3">$USER</Short_Name_3_>
<Share_Call_Appearance_3_ group="Phone/Line_Key_3">private</Share_Call_Appearance_3_>
<Extended_Function_3_ group="Phone/Line_Key_3"/>
<SIP_Transport_1_ group="Ext_1/SIP_Settings">UDP</SIP_Transport_1_>
<SIP_Port_1_ group="Ext_1/SIP_Settings">5060</SIP_Port_1_>
<SIP_Transport_2_ group="Ext_2/SIP_Settings">UDP</SIP_Transport_2_>
<SIP_Port_2_ group="Ext_2/SIP_Settings">5061</SIP_Port_2_>
<SIP_Transport_3_ group="Ext_3/SIP_Settings">UDP</SIP_Transport_3_>
<SIP_Port_3_ group="Ext_3/SIP_Settings">5062</SIP_Port_3_>
<Line_Enable_1_ group="Ext_1/General">Yes</Line_Enable_1_>
<Line_Enable_2_ group="Ext_2/General">Yes</Line_Enable_2_>
<Share_Ext_2_ group="Ext_2/Share_Line_Appearance">private</Share_Ext_2_>
<Shared_User_ID_2_ group="Ext_2/Share_Line_Appearance"/>
<Line_Enable_3_ group="Ext_3/General">Yes</Line_Enable_3_>
<Share_Ext_3_ group="Ext_3/Share_Line_Appearance">private</Share_Ext_3_>
<Shared_User_ID_3_ group="Ext_3/Share_Line_Appearance"/>
<Subscription_Expires_3_ group="Ext_3/Share_Line_Appearance">3600</Subscription_Expires_3_>
<Auth_Resync-Reboot_1_ group="Ext_1/SIP_Settings">Yes</Auth_Resync-Reboot_1_>
<Register_1_ group="Ext_1/Proxy_and_Registration">Yes</Register_1_>
<Register_Expires_1_ group="Ext_1/Proxy_and_Registration">3600</Register_Expires_1_>
<Proxy_1_ group="Ext_1/Proxy_and_Registration">@PBX_IP@:@SIP_PORT@</Proxy_1_>
<Display_Name_1_ group="Ext_1/Subscriber_Information">@EXTEN@</Display_Name_1_>
<User_ID_1_ group="Ext_1/Subscriber_Information">@EXTEN@</User_ID_1_>
<Password_1_ group="Ext_1/Subscriber_Information">@SECRET@</Password_1_>
</flat-profile>
)XML";

// Cisco/<model>/<phonemac>.cfg, the MAC exactly as stored.
void plan(const PhoneRecord& phone, ProfilePlan& plan) {
  // Checking before any name is joined keeps a value such as "../x" or "/x" out of both the file
  // path and the script's mkdir line.
  if (!model_dir_is_acceptable(phone.phonetype)) return plan.refuses(model_dir_refusal(phone));
  plan.writes({"Cisco/", phone.phonetype, "/", plan.mac, ".cfg"});
  // Kept apart from files[0] as the directory the script makes. It must stay the directory prefix
  // of files[0].
  assign_joined(plan.model_directory, {"Cisco/", phone.phonetype});
}

int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // A failure here ends the phone before any script runs.
  if (!make_model_directory_ready(context, plan)) return -1;
  switch (run_temporary_script(context, kScript, cisco_directory_script(context.paths, phone))) {
    case ScriptRun::not_created: report_cannot_create(context, kScript); return -1;
    case ScriptRun::failed: context.console.line("Config_file is not conbined!"); return -1;
    // A stopped script returns 0 without writing the profile, unlike the two failures, which
    // return -1.
    case ScriptRun::stopped: return 0;
    case ScriptRun::succeeded: break;
  }

  // This is only reached after the script succeeded. Every marker sits between tags, so each value
  // is escaped as element text.
  return write_profile(context, plan,
                       fill(kProfile, {{"PBX_IP", xml_text(context.pbx.IP)},
                                       {"SIP_PORT", xml_text(context.pbx.sipport)},
                                       {"EXTEN", xml_text(phone.l1exten)},
                                       {"SECRET", xml_text(phone.l1secret)}}));
}

}  // namespace

std::string cisco_directory_script(const Paths& paths, const PhoneRecord& phone) {
  // The values go in unescaped. When this is reached from write, plan has already limited
  // phonetype to letters, digits and "-._/+:".
  return fill(kDirectoryScript, {{"TFTP", paths.tftp_root()}, {"MODEL", phone.phonetype}, {"MAC", phone.phonemac}});
}

// as_typed keeps the stored MAC whole and in its own case, so the profile's name matches the
// mac_label that the script exports.
extern const Family kCiscoFlat{"Cisco flat profile", MacForm::as_typed, kScript, plan, write};

}  // namespace autoprov
