#include "inventory/phone_keys.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "base/text.h"

namespace autoprov {

namespace {

struct Key {
  std::string_view name;  // lower case, at most 12 characters
  std::string PhoneRecord::*field;
};

// First match wins; every key is a prefix match ("l1extension" is l1exten).
// clang-format off
constexpr Key kKeys[kKeyCount] = {
    {"en_provision", &PhoneRecord::en_provision  },
    {"manufacturer", &PhoneRecord::manufacturer  },
    {"phonetype",    &PhoneRecord::phonetype     },
    {"phonemac",     &PhoneRecord::phonemac      },
    {"l1exten",      &PhoneRecord::l1exten       },
    {"l1label",      &PhoneRecord::l1label       },
    {"l1secret",     &PhoneRecord::l1secret      },
    {"timezone",     &PhoneRecord::timezone      },
    {"phoneversion", &PhoneRecord::phoneversion  },
    {"system_dhcp",  &PhoneRecord::system_dhcp   },
    {"system_ip",    &PhoneRecord::system_ip     },
    {"system_gw",    &PhoneRecord::system_gw     },
    {"system_nm",    &PhoneRecord::system_nm     },
};
// clang-format on

}  // namespace

namespace {

// isspace() of the C locale, without a library call for every line.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool getstring(std::string& field, std::string_view line) {
  const char* begin = line.data();
  const char* end = begin + line.size();
  const auto* equals = static_cast<const char*>(std::memchr(begin, '=', line.size()));
  if (!equals) return false;
  const char* value = equals + 1;
  if (value < end && is_blank(*value)) ++value;
  const std::size_t n = static_cast<std::size_t>(end - value);
  if (n >= 2 && value[n - 2] == '\r')
    end -= 2;
  else if (n >= 1 && value[n - 1] == '\n')
    end -= 1;
  field.assign(value, static_cast<std::size_t>(end - value));
  return true;
}

namespace {

// Whether `line` begins with `key` (spelt in lower case), letter case aside.
// Lists mostly spell their keys in lower case: one comparison of bytes.
bool begins_with_key(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  if (std::memcmp(line.data(), key.data(), key.size()) == 0) return true;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (ascii_lower(line[i]) != key[i]) return false;
  return true;
}

}  // namespace

int read_key_line(PhoneRecord& record, std::string_view line) {
  if (line.empty()) return kNoKey;
  const char first = ascii_lower(line.front());  // a quick look before the whole key
  for (int index = 0; index < kKeyCount; ++index) {
    const Key& key = kKeys[index];
    if (key.name.front() != first || !begins_with_key(line, key.name)) continue;
    getstring(record.*key.field, line);
    return index;
  }
  return kNoKey;
}

void clear_record(PhoneRecord& record) {
  for (const Key& key : kKeys) (record.*key.field).clear();
}

int key_index(std::string_view name) {
  for (int index = 0; index < kKeyCount; ++index)
    if (kKeys[index].name == name) return index;
  return kNoKey;
}

std::vector<std::string_view> phone_list_keys() {
  std::vector<std::string_view> names;
  for (const Key& key : kKeys) names.push_back(key.name);
  return names;
}

}  // namespace autoprov
