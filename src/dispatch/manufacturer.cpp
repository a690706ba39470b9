#include "dispatch/manufacturer.h"

#include <cstddef>
#include <iterator>

#include "base/text.h"

namespace autoprov {

namespace {

struct Keyword {
  std::string_view text;
  std::size_t compare_length;
  ManufacturerCode code;
};

// A compare length beyond the keyword's end ("htek" over 7) demands that
// the manufacturer text ends with the keyword; otherwise it is a prefix.
// clang-format off
constexpr Keyword kKeywords[] = {
    {"talvo",         5, MAKER_TALVO},
    {"dlink",         5, MAKER_DLINK},
    {"grandstream",  11, MAKER_GRANDSTREAM},
    {"yealink",       7, MAKER_YEALINK},
    {"Qtech",         5, MAKER_ESCENE},
    {"escene",        6, MAKER_ESCENE},
    {"planet",        6, MAKER_TALVO},
    {"akuvox",        6, MAKER_AKUVOX},
    {"mocet",         5, MAKER_MOCET},
    {"cisco",         5, MAKER_CISCO},
    {"htek",          7, MAKER_HTEK},
    {"Lava telecom", 12, MAKER_LAVA},
    {"Fanvil",        6, MAKER_FANVIL},
};
// clang-format on

}  // namespace

ManufacturerCode manufacturer_code(std::string_view manufacturer) {
  for (const Keyword& k : kKeywords)
    if (equals_ci_over(manufacturer, k.text, k.compare_length)) return k.code;
  return MAKER_UNKNOWN;
}

std::vector<std::string_view> manufacturer_keywords() {
  std::vector<std::string_view> words;
  for (const Keyword& k : kKeywords) words.push_back(k.text);
  return words;
}

std::string known_manufacturers() {
  // The house brand's names first, then the other makers as the PBX's web
  // page lists them.
  constexpr std::size_t kListed[] = {0, 6, 1, 2, 3, 5, 4, 7, 8, 9, 10, 11, 12};
  static_assert(std::size(kListed) == std::size(kKeywords), "every keyword is listed once");
  std::string out;
  for (std::size_t i : kListed) out += (out.empty() ? "" : ", ") + std::string(kKeywords[i].text);
  return out;
}

bool is_voxpanel(std::string_view phonetype) { return equals_ci_over(phonetype, "Voxpanel", 8); }

bool is_cisco_79xx(std::string_view phonetype) {
  for (std::string_view model : {"7945", "7941", "7942", "7911"})
    if (equals_ci_over(phonetype, model, 4)) return true;
  return false;
}

}  // namespace autoprov
