#include <string_view>

#include "base/files.h"
#include "base/text.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/value_rules.h"
#include "profiles/scripts.h"
#include "profiles/writers.h"

namespace autoprov {

namespace {

enum class LavaFamily { snr, lv };

struct LavaModel {
  std::string_view name;  // a phone type beginning with it, in any case
  LavaFamily family;
  std::string_view template_word;  // the template's name as the script's cp takes it
};

// clang-format off
constexpr LavaModel kModels[] = {
    {"SNR-VP-51(P)", LavaFamily::snr, ""               },
    {"SNR-VP-53(P)", LavaFamily::snr, ""               },
    {"SNR-VP-56(P)", LavaFamily::snr, ""               },
    {"LV-2SB(-P)",   LavaFamily::lv,  R"(LV-2SB\(-P\))"},
    {"LV-3SC(-P)",   LavaFamily::lv,  R"(LV-3SC\(-P\))"},
    {"LV-4SC(-P)",   LavaFamily::lv,  R"(LV-4SC\(-P\))"},
    {"LV-3SCG-P",    LavaFamily::lv,  "LV-3SCG-P"      },
    {"LV-4SCG-P",    LavaFamily::lv,  "LV-4SCG-P"      },
};
// clang-format on

const LavaModel* find_model(std::string_view phonetype) {
  for (const LavaModel& model : kModels)
    if (equals_ci_over(phonetype, model.name, model.name.size())) return &model;
  return nullptr;
}

// Copies the model's template to the profile's draft (a temporary file
// beside cfg<mac>.xml) and swaps six account lines for this phone's. The %s
// marks, in order: the template, then the draft seven times (cp target and
// the six greps), then secret, extension, extension, PBX address, SIP port,
// label, extension (the TGT_ lines), then the draft six times (the seds).
// The script stops at its first failing step (a missing template, a line
// the template lacks, a full flash), so its exit status tells whether the
// profile is whole. Template lines become sed patterns only through
// "literal", which escapes what a basic regular expression (and the '#'
// delimiter) would read as special, so any template line matches itself.
constexpr char kPatchScript[] = R"SH(#! /bin/bash
#SERVERIP=
#PHONEON=
#SECRET=

set -e
literal() { grep -F -- "$1" "$2" | sed 's/[.[\*^$#]/\\&/g'; }

cp @ETC@asterisk/autoPro_cfg/lava/%s %s

ITEM_PWD=`literal "P34" %s`
ITEM_UID=`literal "P35" %s`
ITEM_ATHID=`literal "P36" %s`
ITEM_SIPSERVER=`literal "P47 " %s`
ITEM_DSPNAME=`literal "P3 " %s`
ITEM_LABEL=`literal "P20000 " %s`

TGT_PWD='<P34 para="Account1.AuthenticatePassword">%s</P34>'
TGT_UID='<P35 para="Account1.SipUserId">%s</P35>'
TGT_ATHID='<P36 para="Account1.AuthenticateID">%s</P36>'
TGT_SIPSERVER='<P47 para="Account1.Sipserver">%s:%s</P47>'
TGT_DSPNAME='<P3 para="Account1.DispalyName">%s</P3>'
TGT_LABEL='<P20000 para="Account1.Lable">%s</P20000>'

sed -i "s#$ITEM_PWD#        $TGT_PWD#g" %s
sed -i "s#$ITEM_UID#        $TGT_UID#g" %s
sed -i "s#$ITEM_ATHID#        $TGT_ATHID#g" %s
sed -i "s#$ITEM_SIPSERVER#        $TGT_SIPSERVER#g" %s
sed -i "s#$ITEM_DSPNAME#        $TGT_DSPNAME#g" %s
sed -i "s#$ITEM_LABEL#        $TGT_LABEL#g" %s

)SH";

// A value for a TGT_ line: XML text for the profile, then a literal for the
// sed replacement ('#' is its delimiter), then safe inside single quotes.
std::string tgt_value(std::string_view value) {
  std::string out;
  for (char c : xml_text(value)) {
    if (c == '\\' || c == '&' || c == '#') out += '\\';
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out;
}

int write_snr(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  return write_profile(context, plan.files[0], account_enable_line() + config_account_block(phone, context.pbx));
}

int write_lv(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context, const LavaModel& model) {
  if (context.publisher.blocked(plan.files[0])) {
    report_cannot_open(context, plan.files[0]);
    return -1;
  }
  // A FIFO or device as the template would hold the script's cp for good;
  // like a missing template, it gives this phone no profile. So does a copy
  // that cannot be made.
  Publisher::Draft draft;
  if (exists_but_not_regular(plan.reads[0]) || !context.publisher.draft(plan.files[0], draft)) {
    context.console.line("Can not creat the config file.");
    return -1;
  }
  const std::string script = lava_patch_script(context.paths, model.name, draft.temp, phone, context.pbx);
  int result = -1;
  switch (run_temporary_script(context, context.paths.script(kLavaScript), script)) {
    case ScriptRun::not_created: context.console.line("Can not creat the lava_tmp script."); break;
    case ScriptRun::failed:
      // The script stopped at its first failing step: what it left of the
      // copy is not the phone's account.
      context.console.line("Can not creat the config file.");
      break;
    case ScriptRun::stopped: result = 0; break;
    case ScriptRun::succeeded: return publish_draft(context, draft, draft.final);
  }
  context.publisher.discard(draft);
  return result;
}

}  // namespace

std::string lava_patch_script(const Paths& paths, std::string_view model_name, const std::string& target,
                              const PhoneRecord& phone, const PbxSettings& pbx) {
  const LavaModel* model = find_model(model_name);
  const std::string_view template_word = model ? model->template_word : std::string_view();
  const std::string exten = tgt_value(phone.l1exten);
  const std::string& t = target;
  return fill(paths.expand(kPatchScript), {template_word,
                                           t,
                                           t,
                                           t,
                                           t,
                                           t,
                                           t,
                                           t,
                                           tgt_value(phone.l1secret),
                                           exten,
                                           exten,
                                           tgt_value(pbx.IP),
                                           tgt_value(pbx.sipport),
                                           tgt_value(phone.l1label),
                                           exten,
                                           t,
                                           t,
                                           t,
                                           t,
                                           t,
                                           t});
}

// SNR models: <mac>.conf of account lines. LV models: cfg<mac>.xml, the
// PBX's template for the model patched with this phone's account.
ProfilePlan lava_plan(const PhoneRecord& phone, const Paths& paths) {
  const LavaModel* model = find_model(phone.phonetype);
  if (!model) return refuses("Sorry,the phone type you selected is not supported!");
  const std::string mac = normalize_mac(phone.phonemac);
  if (model->family == LavaFamily::snr) return writes({paths.tftp_root() + mac + ".conf"});
  return writes({paths.tftp_root() + "cfg" + mac + ".xml"},
                {paths.asterisk("autoPro_cfg/lava/") + std::string(model->name)});
}

int write_lava(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context) {
  const LavaModel& model = *find_model(phone.phonetype);
  return model.family == LavaFamily::snr ? write_snr(phone, plan, context) : write_lv(phone, plan, context, model);
}

}  // namespace autoprov
