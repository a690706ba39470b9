#pragma once

#include <string>

#include "base/paths.h"
#include "inventory/phone_record.h"
#include "profiles/kit/context.h"
#include "profiles/kit/plan.h"

namespace autoprov {

// A phone whose en_provision begins with "no" (no, No, none...) gets
// nothing: no file, no command.
bool provisioning_off(const PhoneRecord& phone);

// Everything decided about one phone before anything is written: which
// writer, whether it is switched off, the line that refuses it (an unknown
// manufacturer, a MAC or model that cannot name its files), and otherwise
// the writer's files and the PBX files its script reads. A run and --check
// both ask this, once per phone.
struct PhonePlan {
  const char* family = nullptr;  // the writer, as --check names it; null for an unknown manufacturer
  bool switched_off = false;
  std::string refusal;                       // the line a run prints when it writes nothing
  const char* refused_key = "manufacturer";  // the phone list key the refusal is about
  bool whole_mac = false;                    // its files carry the whole phonemac, not its first 12 characters
  ProfilePlan profile;                       // when switched on and not refused
  int (*write)(const PhoneRecord&, const ProfilePlan&, WriterContext&) = nullptr;
};

PhonePlan plan_phone(const PhoneRecord& phone, const Paths& paths);

// What became of one phone.
enum class PhoneFate { provisioned, switched_off, refused, failed };

// Provisions one phone as its plan says. Returns the writer's result: 0,
// or -1 when a profile cannot be created; 0 for a phone that gets nothing.
int auto_phone_config(const PhoneRecord& phone, WriterContext& context, PhoneFate* fate = nullptr);

}  // namespace autoprov
