#pragma once

#include <string>
#include <utility>
#include <vector>

namespace autoprov {

// What one writer makes of a provisioned phone, decided before anything is
// written: the files it writes (absolute paths below the TFTP root), the
// PBX files its script reads, or the line a run prints when the writer
// refuses the phone. The writer takes its paths from here and nowhere else.
struct ProfilePlan {
  std::vector<std::string> files;
  std::vector<std::string> reads;
  std::string refusal;
  // Files every phone of the kind writes alike (the 79xx dial plan): the
  // same bytes, so two phones writing them is no clash.
  std::vector<std::string> shared;
};

inline ProfilePlan writes(std::vector<std::string> files, std::vector<std::string> reads = {}) {
  ProfilePlan plan;
  plan.files = std::move(files);
  plan.reads = std::move(reads);
  return plan;
}

inline ProfilePlan refuses(std::string line) {
  ProfilePlan plan;
  plan.refusal = std::move(line);
  return plan;
}

}  // namespace autoprov
