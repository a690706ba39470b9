/*
 * Turns one phone record into a plan and, when the plan allows, writes that phone's files.
 * plan_phone() finds the maker and model family, checks whether provisioning is switched off and
 * whether the MAC address is accepted, then lets the family fill in the profile.
 * auto_phone_config() prints any refusal, asks the family to write, and tells the publisher to
 * keep the phone's old files when writing fails.
 */
#include "dispatch/auto_phone_config.h"

#include "base/text.h"
#include "dispatch/manufacturer.h"
#include "profiles/kit/conventions.h"
#include "profiles/kit/value_rules.h"

namespace autoprov {

namespace {

std::string unknown_manufacturer_line(const std::string& manufacturer) {
  return "Your phone manufacturer '" + manufacturer +
         "' is not talvo,dlink,grandstream,yealin,escene,planet,akuvox,mocet,cisco,hanlong,lava,fanvil. please check it";
}

}  // namespace

// Compares only the first two characters, so "no", "No" and "none" switch provisioning off, while
// "n" does not.
bool provisioning_off(const PhoneRecord& phone) { return equals_ci_over(phone.en_provision, "no", 2); }

void plan_phone(const PhoneRecord& phone, PhonePlan& plan) {
  // Resets every result field so that one plan object can be reused across phones. `refused_key`
  // names the record field that a refusal concerns, and it moves to the next field as each check
  // passes.
  plan.family = nullptr;
  plan.switched_off = false;
  plan.refusal.clear();
  plan.refused_key = "manufacturer";
  const Maker* maker = find_maker(phone.manufacturer);
  if (!maker) {
    plan.profile.clear();
    plan.refusal = unknown_manufacturer_line(phone.manufacturer);
    return;
  }
  std::string_view model;
  const Family& family = maker->families.of(phone.phonetype, &model);
  plan.family = &family;
  plan.switched_off = provisioning_off(phone);
  // When provisioning is off, the MAC address is not checked, but the phonemac key is still
  // recorded.
  if (!plan.switched_off) plan.refusal = mac_refusal(phone, mac_part(family.mac, phone.phonemac));
  if (plan.switched_off || !plan.refusal.empty()) {
    plan.profile.clear();
    plan.refused_key = "phonemac";
    return;
  }
  plan.profile.start(mac_in_files(family.mac, phone.phonemac), model);
  family.plan(phone, plan.profile);
  plan.refusal = plan.profile.refusal;
  plan.refused_key = "phonetype";
}

PhonePlan plan_phone(const PhoneRecord& phone) {
  PhonePlan plan;
  plan_phone(phone, plan);
  return plan;
}

int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhoneFate* fate) {
  PhonePlan plan;
  return auto_phone_config(phone, context, plan, fate);
}

int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhonePlan& plan, PhoneFate* fate) {
  plan_phone(phone, plan);
  // Nothing is written if the family itself refused the phone; the result is then 0.
  const bool writes = plan.family && !plan.switched_off && plan.refusal.empty();
  if (!plan.refusal.empty()) context.console.line(plan.refusal);
  const int result = writes ? plan.family->write(phone, plan.profile, context) : 0;
  // A phone without its new files keeps the ones it had.
  if (result != 0) {
    for (const std::string& file : plan.profile.files) context.publisher.keep(file);
    for (const std::string& file : plan.profile.shared) context.publisher.keep(file);
  }
  // Switched off takes precedence over refused, refused over failed, and failed over provisioned.
  if (fate) {
    *fate = plan.switched_off       ? PhoneFate::switched_off
            : !plan.refusal.empty() ? PhoneFate::refused
            : result != 0           ? PhoneFate::failed
                                    : PhoneFate::provisioned;
  }
  return result;
}

void remove_leftover_scripts(const Paths& paths) { remove_temporary_scripts(paths, family_scripts()); }

}  // namespace autoprov
