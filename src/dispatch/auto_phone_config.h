#pragma once

#include <string>

#include "base/paths.h"
#include "dispatch/provisioner.h"
#include "inventory/phone_record.h"
#include "profiles/writers.h"

namespace autoprov {

// Provisions one phone with the writer of its manufacturer and model.
// Returns the writer's result: 0, or -1 when a profile cannot be created.
int auto_phone_config(const PhoneRecord& phone, Provisioner& site);

// What a run would do with one phone, asked of the same code that does it.
struct PhonePlan {
  const char* family = nullptr;  // the writer, as --check names it; null for an unknown manufacturer
  bool switched_off = false;
  std::string refusal;  // the line a run prints when it writes nothing
  ProfilePlan profile;  // when provisioned and not refused
};

PhonePlan plan_phone(const PhoneRecord& phone, const Paths& paths);

}  // namespace autoprov
