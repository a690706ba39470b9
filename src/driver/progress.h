#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/console.h"
#include "dispatch/auto_phone_config.h"
#include "inventory/phone_list.h"

namespace autoprov {

// Where a person watches (standard error is a terminal): one line that
// follows the run, phone by phone, and a summary at the end. Into a file
// or a pipe nothing of it is written, so standard output and the PBX's web
// side see exactly what they always saw.
//
// Nothing is ever written after the line's text: before any other output
// reaches the terminal (the tool's lines, the commands' output and errors)
// the line is cleared, and it is drawn again after the phone.
class Progress {
 public:
  // `terminal` null: nobody is looking. Standard output is flushed before
  // the line is drawn, so nothing of it lands after the line's text.
  Progress(std::FILE* terminal, Console& console);
  void phone(const PhoneSection& section, PhoneFate fate);
  // A phone counted as provisioned whose file could not be published when
  // its batch was.
  void failed_later();
  void finish();

 private:
  void show(const std::string& text);
  void hide();

  std::FILE* terminal_;
  Console& console_;
  std::size_t counts_[4] = {};
  std::size_t phones_ = 0;
  long long last_shown_ms_ = -1000;
  bool shown_ = false;
};

}  // namespace autoprov
