#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace autoprov {

enum ManufacturerCode : std::uint8_t {
  MAKER_TALVO = 0,
  MAKER_DLINK = 1,
  MAKER_GRANDSTREAM = 2,
  MAKER_YEALINK = 3,
  MAKER_ESCENE = 4,
  MAKER_AKUVOX = 5,
  MAKER_MOCET = 6,
  MAKER_CISCO = 7,
  MAKER_HTEK = 8,
  MAKER_LAVA = 9,
  MAKER_FANVIL = 10,
  MAKER_UNKNOWN = 255,
};

// The code of the first keyword that the manufacturer text matches.
ManufacturerCode manufacturer_code(std::string_view manufacturer);

// The keywords, in the order they are matched.
std::vector<std::string_view> manufacturer_keywords();
// The manufacturers as an admin reads them listed: "talvo, planet, ...".
std::string known_manufacturers();

// Phone types that choose a model family within one manufacturer.
bool is_voxpanel(std::string_view phonetype);
bool is_cisco_79xx(std::string_view phonetype);

}  // namespace autoprov
