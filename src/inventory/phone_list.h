#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/function_ref.h"
#include "base/line_reader.h"
#include "inventory/list_rules.h"
#include "inventory/phone_keys.h"
#include "inventory/phone_record.h"

namespace autoprov {

// One phone section as read: its record, where it and each of its keys
// stand, and the problems of the lines read since the section before was
// handed over.
struct PhoneSection {
  PhoneRecord record;
  std::string header;                              // the header line without its line ending: "[201]"
  std::size_t line = 0;                            // the header's line number, from 1
  std::array<std::size_t, kKeyCount> key_lines{};  // 0 for a key it does not set

  // The section as --check names it: "[201] line 3".
  std::string name() const { return header + " line " + std::to_string(line); }
  // "[201] line 7": where the key named `key` stands, else the header.
  std::string where(std::string_view key) const;
  std::vector<ListProblem> problems;
};

// Returns whether the walk goes on.
using PhoneHandler = FunctionRef<bool(const PhoneSection&)>;

struct PhoneListWalk {
  std::size_t phones = 0;  // sections handed over
  bool read_failed = false;
  std::vector<ListProblem> problems;  // of lines no handed-over section took
};

// Walks the phone list section by section, handing each finished section
// to `handle`. A read error ends the walk, and so does a handler that says
// so; the section a read error cut short is not handed over.
PhoneListWalk walk_phone_list(LineReader& list, const PhoneHandler& handle);

}  // namespace autoprov
