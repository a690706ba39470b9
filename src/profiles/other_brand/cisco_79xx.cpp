/*
 * Provisions Cisco 79xx phones with two files: a SEP device file for each phone and a dial plan
 * shared by every 79xx phone. plan names both, the device file from the whole upper-cased MAC.
 * write publishes the shared dial plan first and the device file only after that. The device file
 * is a fixed XML template whose @NAME@ markers are filled with the PBX address, the SIP port, the
 * extension and the secret. Any result of publish_shared other than FileWrite::written ends the
 * phone with -1 before its device file is written.
 */
#include "base/files.h"
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"

namespace autoprov {

namespace {

// Used both for the shared file's name in plan and for the console message. The device template
// names the same file literally in its dialTemplate element, so the two must change together.
constexpr char kDialPlanName[] = "dialplan.xml";

// The dial plan every 79xx device file names as its dial template; no line
// feed after the closing tag.
constexpr char kDialPlan[] = R"XML(<DIALTEMPLATE>
    <TEMPLATE MATCH="*" Timeout="5"/> <!-- Anything else -->
</DIALTEMPLATE>)XML";

// SEP<MAC>.cnf.xml. The secured port 5061 and the VoIP control port 5060
// are fixed whatever the PBX's port.
constexpr char kDeviceFile[] = R"XML(<device>
<deviceProtocol>SIP</deviceProtocol>
<devicePool>
<dateTimeSetting>
<dateTemplate>D/M/YA</dateTemplate>
<timeZone>Central Standard/Daylight Time</timeZone>
<ntps>
<ntp>
<name>@PBX_IP@</name>
<ntpMode>Unicast</ntpMode>
</ntp>
</ntps>
</dateTimeSetting>
<callManagerGroup>
<members>
<member priority="0">
<callManager>
<ports>
<ethernetPhonePort>2000</ethernetPhonePort>
<sipPort>@SIP_PORT@</sipPort>
<securedSipPort>5061</securedSipPort>
</ports>
<processNodeName>@PBX_IP@</processNodeName>
</callManager>
</member>
</members>
</callManagerGroup>
</devicePool>
<sipProfile>
<sipProxies>
<backupProxy/>
<backupProxyPort/>
<emergencyProxy/>
<emergencyProxyPort/>
<outboundProxy/>
<outboundProxyPort/>
<registerWithProxy>true</registerWithProxy>
</sipProxies>
<sipCallFeatures>
<cnfJoinEnabled>true</cnfJoinEnabled>
<callForwardURI>x-serviceuri-cfwdall</callForwardURI>
<callPickupURI>x-cisco-serviceuri-pickup</callPickupURI>
<callPickupListURI>x-cisco-serviceuri-opickup</callPickupListURI>
<callPickupGroupURI>x-cisco-serviceuri-gpickup</callPickupGroupURI>
<meetMeServiceURI>x-cisco-serviceuri-meetme</meetMeServiceURI>
<abbreviatedDialURI>x-cisco-serviceuri-abbrdial</abbreviatedDialURI>
<rfc2543Hold>false</rfc2543Hold>
<callHoldRingback>2</callHoldRingback>
<localCfwdEnable>true</localCfwdEnable>
<semiAttendedTransfer>true</semiAttendedTransfer>
<anonymousCallBlock>2</anonymousCallBlock>
<callerIdBlocking>2</callerIdBlocking>
<dndControl>0</dndControl>
<remoteCcEnable>true</remoteCcEnable>
</sipCallFeatures>
<sipStack>
<sipInviteRetx>6</sipInviteRetx>
<sipRetx>10</sipRetx>
<timerInviteExpires>180</timerInviteExpires>
<timerRegisterExpires>3600</timerRegisterExpires>
<timerRegisterDelta>5</timerRegisterDelta>
<timerKeepAliveExpires>120</timerKeepAliveExpires>
<timerSubscribeExpires>120</timerSubscribeExpires>
<timerSubscribeDelta>5</timerSubscribeDelta>
<timerT1>500</timerT1>
<timerT2>4000</timerT2>
<maxRedirects>70</maxRedirects>
<remotePartyID>true</remotePartyID>
<userInfo>None</userInfo>
</sipStack>
<autoAnswerTimer>1</autoAnswerTimer>
<autoAnswerAltBehavior>false</autoAnswerAltBehavior>
<autoAnswerOverride>true</autoAnswerOverride>
<transferOnhookEnabled>false</transferOnhookEnabled>
<enableVad>false</enableVad>
<preferredCodec>g711ulaw</preferredCodec>
<dtmfAvtPayload>101</dtmfAvtPayload>
<dtmfDbLevel>3</dtmfDbLevel>
<dtmfOutofBand>avt</dtmfOutofBand>
<alwaysUsePrimeLine>false</alwaysUsePrimeLine>
<alwaysUsePrimeLineVoiceMail>false</alwaysUsePrimeLineVoiceMail>
<kpml>3</kpml>
<natEnabled>false</natEnabled>
<natAddress/>
<phoneLabel>TALVO</phoneLabel>
<stutterMsgWaiting>0</stutterMsgWaiting>
<callStats>false</callStats>
<silentPeriodBetweenCallWaitingBursts>10</silentPeriodBetweenCallWaitingBursts>
<disableLocalSpeedDialConfig>false</disableLocalSpeedDialConfig>
<startMediaPort>16384</startMediaPort>
<stopMediaPort>32766</stopMediaPort>
<sipLines>
<line button="1">
<featureID>9</featureID>
<featureLabel>@EXTEN@</featureLabel>
<proxy>@PBX_IP@</proxy>
<port>@SIP_PORT@</port>
<name>@EXTEN@</name>
<displayName>@EXTEN@</displayName>
<autoAnswer>
<autoAnswerEnabled>2</autoAnswerEnabled>
</autoAnswer>
<callWaiting>3</callWaiting>
<authName>@EXTEN@</authName>
<authPassword>@SECRET@</authPassword>
<sharedLine>false</sharedLine>
<messageWaitingLampPolicy>1</messageWaitingLampPolicy>
<messagesNumber>3501</messagesNumber>
<ringSettingIdle>4</ringSettingIdle>
<ringSettingActive>5</ringSettingActive>
<contact>@EXTEN@</contact>
<forwardCallInfoDisplay>
<callerName>true</callerName>
<callerNumber>true</callerNumber>
<redirectedNumber>false</redirectedNumber>
<dialedNumber>true</dialedNumber>
</forwardCallInfoDisplay>
</line>
</sipLines>
<voipControlPort>5060</voipControlPort>
<dscpForAudio>184</dscpForAudio>
<ringSettingBusyStationPolicy>0</ringSettingBusyStationPolicy>
<dialTemplate>dialplan.xml</dialTemplate>
</sipProfile>
<commonProfile>
<phonePassword/>
<backgroundImageAccess>true</backgroundImageAccess>
<callLogBlfEnabled>1</callLogBlfEnabled>
</commonProfile>
<loadInformation></loadInformation>
<vendorConfig>
<disableSpeaker>false</disableSpeaker>
<disableSpeakerAndHeadset>false</disableSpeakerAndHeadset>
<pcPort>0</pcPort>
<settingsAccess>1</settingsAccess>
<garp>0</garp>
<voiceVlanAccess>0</voiceVlanAccess>
<videoCapability>0</videoCapability>
<autoSelectLineEnable>0</autoSelectLineEnable>
<webAccess>0</webAccess>
<spanToPCPort>1</spanToPCPort>
<loggingDisplay>1</loggingDisplay>
<loadServer/>
</vendorConfig>
<versionStamp>1143565489-a3cbf294-7526-4c29-8791-c4fce4ce4c37</versionStamp>
<networkLocale>US</networkLocale>
<networkLocaleInfo>
<name>US</name>
<version>5.0(2)</version>
</networkLocaleInfo>
<deviceSecurityMode>1</deviceSecurityMode>
<authenticationURL/>
<directoryURL/>
<idleURL/>
<informationURL/>
<messagesURL/>
<proxyServerURL/>
<servicesURL/>
<dscpForSCCPPhoneConfig>96</dscpForSCCPPhoneConfig>
<dscpForSCCPPhoneServices>0</dscpForSCCPPhoneServices>
<dscpForCm2Dvce>96</dscpForCm2Dvce>
<transportLayerProtocol>2</transportLayerProtocol>
<capfAuthMode>0</capfAuthMode>
<capfList>
<capf>
<phonePort>3804</phonePort>
</capf>
</capfList>
<certHash/>
<encrConfig>false</encrConfig>
</device>
)XML";

// The device file carries the whole phonemac, never cut; the dial plan is
// one file for every 79xx phone.
void plan(const PhoneRecord&, ProfilePlan& plan) {
  // With MacForm::whole_upper the MAC is the whole stored value upper-cased: "00aabbccddee" gives
  // SEP00AABBCCDDEE.cnf.xml.
  plan.writes({"SEP", plan.mac, ".cnf.xml"});
  // write reads shared[0], so this must be the first shared name. start empties shared, so after
  // planning, each phone's plan holds exactly this one entry.
  plan.shared.emplace_back(kDialPlanName);
}

// Returns -1 with a console line when the dial plan is not reported as written; otherwise returns
// what write_profile gives for the device file.
int write(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  // The dial plan is compared or written once a run, and again only when
  // another file took its name or its write failed. Published whole or not
  // at all: a cut-off dial plan counts as none.
  if (context.publisher.publish_shared(plan.shared[0], kDialPlan) != FileWrite::written) {
    // The message names the shared file through the constant, so it always matches the name plan
    // asked to publish.
    context.console.line(std::string("cannot creat ") + kDialPlanName + " file,please check.");
    // Returning here leaves the device file unwritten, so the device file is only written in a run
    // where the dial plan was reported as written.
    return -1;
  }

  // The template repeats its markers: @EXTEN@ appears five times, @PBX_IP@ three times, @SIP_PORT@
  // twice and @SECRET@ once. Every marker sits between tags rather than in an attribute, so each
  // value is escaped as element text.
  return write_profile(context, plan,
                       fill(kDeviceFile, {{"PBX_IP", xml_text(context.pbx.IP)},
                                          {"SIP_PORT", xml_text(context.pbx.sipport)},
                                          {"EXTEN", xml_text(phone.l1exten)},
                                          {"SECRET", xml_text(phone.l1secret)}}));
}

}  // namespace

// The null script means this family runs no temporary script. whole_upper keeps the full stored
// MAC, so separators typed into the MAC stay in the file name.
extern const Family kCisco79xx{"Cisco 79xx", MacForm::whole_upper, nullptr, plan, write};

}  // namespace autoprov
