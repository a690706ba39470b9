#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_reader.h"
#include "inventory/phone_record.h"

namespace autoprov {

// The value of a key=value line: the text after the first '=', less one
// white-space character right after it and less the line ending. A line
// without '=' gives no value (returns false, the field keeps its value).
bool getstring(std::string& field, std::string_view line);

// Stores the value of a line that names one of the record's keys (a
// case-insensitive prefix match from column 1). Other lines are skipped.
// True when the line named a key.
bool read_key_line(PhoneRecord& record, std::string_view line);

// The keys, in the order they are matched.
std::vector<std::string_view> phone_list_keys();

using PhoneHandler = std::function<int(const PhoneRecord&)>;

// One line of the phone list as the walk reads it.
struct PhoneListLine {
  enum class Kind { before_sections, header, key, other };
  std::size_t number;     // from 1
  std::string_view text;  // with its line ending
  Kind kind;
};
using LineObserver = std::function<void(const PhoneListLine&)>;

struct PhoneListWalk {
  int result = 0;          // the last handler result, 0 when no section
  std::size_t phones = 0;  // sections handed over
  bool read_failed = false;
};

// Walks the phone list section by section, handing each finished section's
// record to `handle`. A read error ends the walk; the section it cut short
// is not handed over. `observe`, when given, sees every line as it is read;
// a section's header is seen after the section before it was handed over.
PhoneListWalk walk_phone_list(LineReader& list, const PhoneHandler& handle, const LineObserver& observe = {});

}  // namespace autoprov
