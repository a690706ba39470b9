#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_reader.h"
#include "inventory/list_rules.h"
#include "inventory/phone_record.h"

namespace autoprov {

// One phone section as read: its record, where it stands, and the
// problems of the lines read since the section before was handed over.
struct PhoneSection {
  PhoneRecord record;
  std::string name;  // the section as --check names it: "[201] line 3"
  std::vector<ListProblem> problems;
};

// Returns whether the walk goes on.
using PhoneHandler = std::function<bool(const PhoneSection&)>;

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
