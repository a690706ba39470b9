/*
 * Provisions Htek phones by filling a fixed hl_provision XML template. plan names cfg<mac>.xml,
 * and write replaces the template's @NAME@ markers with the planned MAC, the PBX address and port,
 * the label, the extension and the secret. Each marker sits between tags, so every value is
 * escaped as element text.
 */
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"

namespace autoprov {

namespace {

// cfg<mac>.xml in the phone's hl_provision format. The display name P3
// stays empty and the phone's own SIP and RTP ports are fixed.
constexpr char kProfile[] = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<hl_provision version="1">
    <mac para="Mac">@MAC@</mac>
    <config version="1">
        <!--Account1/Basic-->
        <P271 para="Account1.Active">1</P271>
        <P47 para="Account1.Sipserver">@PBX_IP@:@SIP_PORT@</P47>
        <P30 para="UrlOrIpAddress">@PBX_IP@</P30>
        <P967 para="Account1.FailoverSipserver"/>
        <P4567 para="Account1.PreferPrimaryServer">0</P4567>
        <P48 para="Account1.OutboundProxy"/>
        <P130 para="Account1.SipTransport">0</P130>
        <P52 para="Account1.NatTraversal">2</P52>
        <P20000 para="Account1.Lable">@LABEL@</P20000>
        <P35 para="Account1.SipUserId">@EXTEN@</P35>
        <P36 para="Account1.AuthenticateID">@EXTEN@</P36>
        <P34 para="Account1.AuthenticatePassword">@SECRET@</P34>
        <P3 para="Account1.DispalyName"/>
        <P103 para="Account1.DnsMode">0</P103>
        <P63 para="Account1.UserIdIsPhoneNumber">0</P63>
        <P31 para="Account1.SipRegistration">1</P31>
        <P81 para="Account1.UnregisterOnReboot">0</P81>
        <P32 para="Account1.RegisterExpiration">15</P32>
        <P109 para="Account1.OutCallWithoutReg">1</P109>
        <P40 para="Account1.LocalSipPort">5060</P40>
        <P39 para="Account1.LocalRtpPort">5004</P39>
        <P78 para="Account1.UseRandomPort">0</P78>
        <P33 para="Account1.VoiceMailId"/>
</config>
</hl_provision>
)XML";

// This is the same name shape as the Grandstream family, and both use MacForm::lower12, so one MAC
// gives the same file name under either family.
void plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({"cfg", plan.mac, ".xml"}); }

int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // The @MAC@ element takes plan.mac, the lower-cased 12-character form used in the file name, not
  // the stored phonemac. @EXTEN@ fills P35 and P36, and @PBX_IP@ fills P47 and P30.
  return write_profile(context, plan,
                       fill(kProfile, {{"MAC", xml_text(plan.mac)},
                                       {"PBX_IP", xml_text(context.pbx.IP)},
                                       {"SIP_PORT", xml_text(context.pbx.sipport)},
                                       {"LABEL", xml_text(phone.l1label)},
                                       {"EXTEN", xml_text(phone.l1exten)},
                                       {"SECRET", xml_text(phone.l1secret)}}));
}

}  // namespace

// With a null script, write publishes the filled template and nothing else.
extern const Family kHtek{"Htek", MacForm::lower12, nullptr, plan, write};

}  // namespace autoprov
