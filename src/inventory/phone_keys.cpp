#include "inventory/phone_keys.h"

#include <cctype>
#include <cstddef>

#include "base/text.h"

namespace autoprov {

namespace {

struct Key {
  std::string_view name;
  std::size_t compare_length;
  std::string PhoneRecord::*field;
};

// First match wins; every key is a prefix match ("l1extension" is l1exten).
// clang-format off
constexpr Key kKeys[kKeyCount] = {
    {"en_provision", 12, &PhoneRecord::en_provision},
    {"manufacturer", 12, &PhoneRecord::manufacturer},
    {"phonetype",    9,  &PhoneRecord::phonetype   },
    {"phonemac",     8,  &PhoneRecord::phonemac    },
    {"l1exten",      7,  &PhoneRecord::l1exten     },
    {"l1label",      7,  &PhoneRecord::l1label     },
    {"l1secret",     8,  &PhoneRecord::l1secret    },
    {"timezone",     8,  &PhoneRecord::timezone    },
    {"phoneversion", 12, &PhoneRecord::phoneversion},
    {"system_dhcp",  11, &PhoneRecord::system_dhcp },
    {"system_ip",    9,  &PhoneRecord::system_ip   },
    {"system_gw",    9,  &PhoneRecord::system_gw   },
    {"system_nm",    9,  &PhoneRecord::system_nm   },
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
  if (line.empty()) return kNoKey;
  const char first = ascii_lower(line.front());  // a quick look before the full compare
  for (int index = 0; index < kKeyCount; ++index) {
    const Key& key = kKeys[index];
    if (key.name.front() != first) continue;
    if (equals_ci_over(line, key.name, key.compare_length)) {
      getstring(record.*key.field, line);
      return index;
    }
  }
  return kNoKey;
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
