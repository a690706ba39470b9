#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inventory/phone_record.h"

namespace autoprov {

// The value of a key=value line: the text after the first '=', less one
// white-space character right after it and less the line ending. A line
// without '=' gives no value (returns false, the field keeps its value).
bool getstring(std::string& field, std::string_view line);

// The keys, by index in the order they are matched.
constexpr int kKeyCount = 13;
constexpr int kNoKey = -1;

// Stores the value of a line that names one of the record's keys (a
// case-insensitive prefix match from column 1). Other lines are skipped.
// The key's index, or kNoKey.
int read_key_line(PhoneRecord& record, std::string_view line);
// Every field empty again (their memory kept for the next section).
void clear_record(PhoneRecord& record);
// The index of the key spelt `name` ("phonemac"), or kNoKey.
int key_index(std::string_view name);

// The keys, in the order they are matched.
std::vector<std::string_view> phone_list_keys();

}  // namespace autoprov
