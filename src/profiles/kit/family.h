#pragma once

#include <string>
#include <string_view>

#include "inventory/phone_record.h"
#include "profiles/kit/context.h"
#include "profiles/kit/plan.h"

namespace autoprov {

// How a family's files carry the phone's MAC.
enum class MacForm {
  lower12,      // the first 12 characters, lower-cased
  upper12,      // the first 12 characters, upper-cased
  whole_upper,  // the whole value, upper-cased
  as_typed,     // the whole value as it stands
};

// The part of phonemac that reaches a file name, and its spelling there.
inline bool carries_whole_mac(MacForm form) { return form == MacForm::whole_upper || form == MacForm::as_typed; }
std::string_view mac_part(MacForm form, std::string_view phonemac);
std::string mac_in_files(MacForm form, std::string_view phonemac);

// One kind of phone as the tool provisions it: everything that varies from
// one family to the next, defined beside its writer.
struct Family {
  const char* name;    // as --check names it
  MacForm mac;         // how its files carry the MAC
  const char* script;  // its temporary script under /etc, or null
  // Names its files for a phone below the TFTP root, or refuses the phone;
  // the plan comes started with the MAC as its files carry it and the model
  // its maker's table matched ("" if none).
  void (*plan)(const PhoneRecord& phone, ProfilePlan& plan);
  // Renders and publishes the plan's files, runs its script; 0, or -1 when
  // the phone gets no new profile.
  int (*write)(const PhoneRecord& phone, const ProfilePlan& plan, WriterContext& context);
};

}  // namespace autoprov
