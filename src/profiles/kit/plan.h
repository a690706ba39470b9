#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace autoprov {

// What one family makes of a provisioned phone, decided before anything is
// written: the files it writes, named below the TFTP root as the phones
// ask for them, the PBX files its script reads, or the line a run prints
// when the family refuses the phone. The writer takes its names from here
// and nowhere else.
struct ProfilePlan {
  std::vector<std::string> files;  // the phone's own profile first
  // Files every phone of the family writes alike (the 79xx dial plan): the
  // same bytes, so two phones writing them is no clash.
  std::vector<std::string> shared;
  std::string reported;            // what messages call files[0], where the family calls it otherwise
  std::string model_directory;     // the directory its script makes, or ""
  std::vector<std::string> reads;  // below /etc/asterisk/
  std::string refusal;
  // As decided for the phone before its family planned it.
  std::string mac;         // as the family's files carry it
  std::string_view model;  // the model its maker's table matched

  const std::string& reported_name() const { return reported.empty() ? files[0] : reported; }
};

inline ProfilePlan writes(std::vector<std::string> files) {
  ProfilePlan plan;
  plan.files = std::move(files);
  return plan;
}
inline ProfilePlan writes(std::string file) {
  ProfilePlan plan;
  plan.files.push_back(std::move(file));
  return plan;
}

inline ProfilePlan refuses(std::string line) {
  ProfilePlan plan;
  plan.refusal = std::move(line);
  return plan;
}

}  // namespace autoprov
