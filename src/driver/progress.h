#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "dispatch/auto_phone_config.h"
#include "inventory/phone_list.h"

namespace autoprov {

// Where a person watches (standard error is a terminal): one line that
// follows the run, phone by phone, and a summary at the end. Into a file
// or a pipe nothing of it is written, so standard output and the PBX's web
// side see exactly what they always saw.
class Progress {
 public:
  explicit Progress(std::FILE* terminal);  // null: nobody is looking
  void phone(const PhoneSection& section, PhoneFate fate);
  void finish();

 private:
  void show(const std::string& text);

  std::FILE* terminal_;
  std::size_t counts_[4] = {};
  std::size_t phones_ = 0;
  long long last_shown_ms_ = -1000;
};

}  // namespace autoprov
