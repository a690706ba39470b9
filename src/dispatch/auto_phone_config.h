#pragma once

#include <string>

#include "base/paths.h"
#include "inventory/phone_record.h"
#include "profiles/kit/context.h"
#include "profiles/kit/family.h"
#include "profiles/kit/plan.h"

namespace autoprov {

// A phone whose en_provision begins with "no" (no, No, none...) gets
// nothing: no file, no command.
bool provisioning_off(const PhoneRecord& phone);

// Everything decided about one phone before anything is written: its
// family, whether it is switched off, the line that refuses it (an unknown
// manufacturer, a MAC or model that cannot name its files), and otherwise
// the family's plan. A run and --check both ask this, once per phone.
struct PhonePlan {
  const Family* family = nullptr;  // null for an unknown manufacturer
  bool switched_off = false;
  std::string refusal;                       // the line a run prints when it writes nothing
  const char* refused_key = "manufacturer";  // the phone list key the refusal is about
  ProfilePlan profile;                       // when switched on and not refused
};

PhonePlan plan_phone(const PhoneRecord& phone);
// The same into `plan`: a run plans every phone in one, so that its strings
// keep their memory.
void plan_phone(const PhoneRecord& phone, PhonePlan& plan);

// What became of one phone.
enum class PhoneFate { provisioned, switched_off, refused, failed };

// Provisions one phone as its plan says. Returns the writer's result: 0,
// or -1 when a profile cannot be created; 0 for a phone that gets nothing.
int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhoneFate* fate = nullptr);
int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhonePlan& plan, PhoneFate* fate);

// Removes the temporary scripts a killed run left under /etc.
void remove_leftover_scripts(const Paths& paths);

}  // namespace autoprov
