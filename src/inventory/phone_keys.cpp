#include "inventory/phone_keys.h"

#include <algorithm>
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

bool getstring(std::string& field, std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view value = line.substr(equals + 1);
  if (!value.empty() && std::isspace(static_cast<unsigned char>(value.front()))) value.remove_prefix(1);
  const std::size_t n = value.size();
  if (n >= 2 && value[n - 2] == '\r')
    value = value.substr(0, n - 2);
  else if (n >= 1 && value[n - 1] == '\n')
    value = value.substr(0, n - 1);
  field.assign(value);
  return true;
}

int read_key_line(PhoneRecord& record, std::string_view line) {
  // The line's first characters lower-cased once; the keys are spelt in
  // lower case and each is matched as a prefix over its whole length.
  constexpr std::size_t kLongestKey = 12;
  if (line.empty()) return kNoKey;
  char start[kLongestKey];
  const std::size_t length = std::min(line.size(), kLongestKey);
  for (std::size_t i = 0; i < length; ++i) start[i] = ascii_lower(line[i]);
  for (int index = 0; index < kKeyCount; ++index) {
    const Key& key = kKeys[index];
    if (key.name[0] != start[0] || length < key.name.size() ||
        std::memcmp(start, key.name.data(), key.name.size()) != 0)
      continue;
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
