#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace autoprov {

// What one family makes of a provisioned phone, decided before anything is
// written: the files it writes, named below the TFTP root as the phones
// ask for them, the PBX files its script reads, or the line a run prints
// when the family refuses the phone. The writer takes its names from here
// and nowhere else. A run plans every phone in one plan, so that its names
// keep their memory from one phone to the next.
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

  // Nothing planned yet for a phone of this MAC and model; the family then
  // names its files or refuses the phone.
  void start(std::string_view phone_mac, std::string_view phone_model);
  // The phone's files, each name joined from its parts.
  void writes(std::initializer_list<std::string_view> name);
  void writes(std::initializer_list<std::string_view> name, std::initializer_list<std::string_view> second);
  void refuses(std::string_view line);
  // Nothing at all: a phone its family does not plan.
  void clear();
};

// `out` becomes the parts joined, in the memory it has.
void assign_joined(std::string& out, std::initializer_list<std::string_view> parts);

}  // namespace autoprov
