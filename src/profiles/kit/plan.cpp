/*
 * Fills a ProfilePlan in a fixed order: start resets it for one phone, then the family calls
 * writes or refuses. Names are rebuilt in place by assign_joined, so strings reused across phones
 * keep their allocated memory.
 */
#include "profiles/kit/plan.h"

namespace autoprov {

void assign_joined(std::string& out, std::initializer_list<std::string_view> parts) {
  out.clear();
  for (std::string_view part : parts) out.append(part);
}

// The names stay until the family names them again, so that the strings
// keep their memory.
void ProfilePlan::start(std::string_view phone_mac, std::string_view phone_model) {
  shared.clear();
  reported.clear();
  model_directory.clear();
  reads.clear();
  refusal.clear();
  mac.assign(phone_mac);
  model = phone_model;
}

void ProfilePlan::writes(std::initializer_list<std::string_view> name) {
  // resize keeps any existing strings, whose capacity assign_joined then reuses.
  files.resize(1);
  assign_joined(files[0], name);
}

void ProfilePlan::writes(std::initializer_list<std::string_view> name, std::initializer_list<std::string_view> second) {
  files.resize(2);
  assign_joined(files[0], name);
  assign_joined(files[1], second);
}

void ProfilePlan::refuses(std::string_view line) {
  files.clear();
  refusal.assign(line);
}

void ProfilePlan::clear() {
  start({}, {});
  files.clear();
}

}  // namespace autoprov
