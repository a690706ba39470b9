#include <string_view>

#include "base/files.h"
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/family.h"
#include "profiles/kit/value_rules.h"
#include "profiles/scripts.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

constexpr char kScript[] = "lava_tmp";

// Copies the model's template to the profile's draft (in the run's own
// directory) and swaps six account lines for this phone's. The script stops at its first failing step (a missing
// template, a line the template lacks, a full flash), so its exit status tells whether the profile is whole. Template
// lines become sed patterns only through "literal", which escapes what a basic regular expression (and the '#'
// delimiter) would read as special, so any template line matches itself.
constexpr char kPatchScript[] = R"SH(#! /bin/bash
#SERVERIP=
#PHONEON=
#SECRET=

set -e
literal() { grep -F -- "$1" "$2" | sed 's/[.[\*^$#]/\\&/g'; }

cp @ETC@asterisk/autoPro_cfg/lava/@TEMPLATE@ @DRAFT@

ITEM_PWD=`literal "P34" @DRAFT@`
ITEM_UID=`literal "P35" @DRAFT@`
ITEM_ATHID=`literal "P36" @DRAFT@`
ITEM_SIPSERVER=`literal "P47 " @DRAFT@`
ITEM_DSPNAME=`literal "P3 " @DRAFT@`
ITEM_LABEL=`literal "P20000 " @DRAFT@`

TGT_PWD='<P34 para="Account1.AuthenticatePassword">@SECRET@</P34>'
TGT_UID='<P35 para="Account1.SipUserId">@EXTEN@</P35>'
TGT_ATHID='<P36 para="Account1.AuthenticateID">@EXTEN@</P36>'
TGT_SIPSERVER='<P47 para="Account1.Sipserver">@PBX_IP@:@SIP_PORT@</P47>'
TGT_DSPNAME='<P3 para="Account1.DispalyName">@LABEL@</P3>'
TGT_LABEL='<P20000 para="Account1.Lable">@EXTEN@</P20000>'

sed -i "s#$ITEM_PWD#        $TGT_PWD#g" @DRAFT@
sed -i "s#$ITEM_UID#        $TGT_UID#g" @DRAFT@
sed -i "s#$ITEM_ATHID#        $TGT_ATHID#g" @DRAFT@
sed -i "s#$ITEM_SIPSERVER#        $TGT_SIPSERVER#g" @DRAFT@
sed -i "s#$ITEM_DSPNAME#        $TGT_DSPNAME#g" @DRAFT@
sed -i "s#$ITEM_LABEL#        $TGT_LABEL#g" @DRAFT@

)SH";

// A value for a TGT_ line: XML text for the profile, then a literal for the
// sed replacement ('#' is its delimiter), then safe inside single quotes.
std::string tgt_value(std::string_view value) {
  std::string out;
  const XmlValue xml = xml_text(value);
  for (char c : std::string_view(xml)) {
    if (c == '\\' || c == '&' || c == '#') out += '\\';
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out;
}

// A template's name as the script's cp takes it: each character the shell
// would read otherwise ("LV-2SB(-P)") escaped.
std::string shell_word(std::string_view name) {
  std::string out;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '/';
    if (!plain) out += '\\';
    out += c;
  }
  return out;
}

// SNR models: <mac>.conf of account lines.
void snr_plan(const PhoneRecord&, ProfilePlan& plan) { plan.writes({plan.mac, ".conf"}); }

int write_snr(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_profile(context, plan, account_enable_line() + config_account_block(phone, context.pbx));
}

// LV models: cfg<mac>.xml, the PBX's template for the model patched with
// this phone's account.
void lv_plan(const PhoneRecord&, ProfilePlan& plan) {
  plan.writes({"cfg", plan.mac, ".xml"});
  plan.reads.emplace_back();
  assign_joined(plan.reads.back(), {"autoPro_cfg/lava/", plan.model});
}

int write_lv(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  if (context.publisher.blocked(plan.files[0])) {
    report_cannot_open(context, plan.files[0]);
    return -1;
  }
  // A FIFO or device as the template would hold the script's cp for good;
  // like a missing template, it gives this phone no profile. So does a copy
  // that cannot be made.
  Publisher::Draft draft;
  if (exists_but_not_regular(context.paths.asterisk(plan.reads[0])) || !context.publisher.draft(plan.files[0], draft)) {
    context.console.line("Can not creat the config file.");
    return -1;
  }
  const std::string script = lava_patch_script(context.paths, plan.model, draft.temp, phone, context.pbx);
  switch (run_temporary_script(context, kScript, script)) {
    case ScriptRun::not_created: context.console.line("Can not creat the lava_tmp script."); return -1;
    case ScriptRun::failed:
      // The script stopped at its first failing step: what it left of the
      // copy is not the phone's account.
      context.console.line("Can not creat the config file.");
      return -1;
    case ScriptRun::stopped: return 0;
    case ScriptRun::succeeded: break;
  }
  const std::string name = draft.final;
  return publish_draft(context, draft, name);
}

// A model the PBX has no Lava telecom profile for.
void unsupported_plan(const PhoneRecord&, ProfilePlan& plan) {
  plan.refuses("Sorry,the phone type you selected is not supported!");
}

}  // namespace

std::string lava_patch_script(const Paths& paths, std::string_view model_name, const std::string& target,
                              const PhoneRecord& phone, const PbxSettings& pbx) {
  return fill(kPatchScript, {{"ETC", paths.etc("")},
                             {"TEMPLATE", shell_word(model_name)},
                             {"DRAFT", target},
                             {"SECRET", tgt_value(phone.l1secret)},
                             {"EXTEN", tgt_value(phone.l1exten)},
                             {"PBX_IP", tgt_value(pbx.IP)},
                             {"SIP_PORT", tgt_value(pbx.sipport)},
                             {"LABEL", tgt_value(phone.l1label)}});
}

extern const Family kLavaSnr{"Lava telecom", MacForm::lower12, nullptr, snr_plan, write_snr};
extern const Family kLavaLv{"Lava telecom", MacForm::lower12, kScript, lv_plan, write_lv};
extern const Family kLavaUnsupported{"Lava telecom", MacForm::lower12, nullptr, unsupported_plan, nullptr};

}  // namespace autoprov
