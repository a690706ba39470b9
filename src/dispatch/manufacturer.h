#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/kit/family.h"

namespace autoprov {

// The families, each defined beside its writer.
extern const Family kHouseKeyValue, kHouseVoipConfig, kHouseVoipConfigQuarterHours;
extern const Family kFanvilKeyValue, kFanvilVoipConfig;
extern const Family kGrandstream, kYealink, kEscene, kAkuvox, kMocet, kHtek;
extern const Family kCisco79xx, kCiscoFlat;
extern const Family kLavaSnr, kLavaLv, kLavaUnsupported;

// A maker whose models fall into families lists them: the first row whose
// model begins the phonetype (letter case aside) decides; the last row's
// model is empty and takes any phonetype.
struct ModelRow {
  std::string_view model;
  const Family* family;
};

// clang-format off
inline constexpr ModelRow kHouseModels[] = {
    {"Voxpanel", &kHouseKeyValue},
    {"Q57/57P",  &kHouseVoipConfigQuarterHours},
    {"Q59",      &kHouseVoipConfigQuarterHours},
    {"",         &kHouseVoipConfig},
};
inline constexpr ModelRow kFanvilModels[] = {
    {"Voxpanel", &kFanvilKeyValue},
    {"",         &kFanvilVoipConfig},
};
inline constexpr ModelRow kCiscoModels[] = {
    {"7945", &kCisco79xx},
    {"7941", &kCisco79xx},
    {"7942", &kCisco79xx},
    {"7911", &kCisco79xx},
    {"",     &kCiscoFlat},
};
// The LV models' profiles are the PBX's templates of those names.
inline constexpr ModelRow kLavaModels[] = {
    {"SNR-VP-51(P)", &kLavaSnr},
    {"SNR-VP-53(P)", &kLavaSnr},
    {"SNR-VP-56(P)", &kLavaSnr},
    {"LV-2SB(-P)",   &kLavaLv},
    {"LV-3SC(-P)",   &kLavaLv},
    {"LV-4SC(-P)",   &kLavaLv},
    {"LV-3SCG-P",    &kLavaLv},
    {"LV-4SCG-P",    &kLavaLv},
    {"",             &kLavaUnsupported},
};
// clang-format on

// A maker's one family, or its families by model.
class Families {
 public:
  constexpr Families(const Family& family) : rows_(nullptr), count_(0), one_(&family) {}  // NOLINT: one family
  template <std::size_t N>
  constexpr Families(const ModelRow (&rows)[N]) : rows_(rows), count_(N), one_(nullptr) {}  // NOLINT: by model

  // The family of a phonetype, and the model row that chose it ("" if none).
  const Family& of(std::string_view phonetype, std::string_view* model) const;
  template <class Visit>
  void each(Visit visit) const {
    if (one_) visit(*one_);
    for (std::size_t i = 0; i < count_; ++i) visit(*rows_[i].family);
  }

 private:
  const ModelRow* rows_;
  std::size_t count_;
  const Family* one_;
};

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

// One row per manufacturer keyword, in the order they are matched. A
// compare length beyond the keyword's end ("htek" over 7) demands that the
// manufacturer text ends with the keyword; otherwise it is a prefix.
// `listed` is its place when an admin reads them listed.
struct Maker {
  std::string_view keyword;
  std::size_t compare_length;
  ManufacturerCode code;
  Families families;
  int listed;
};

// clang-format off
inline constexpr Maker kMakers[] = {
    {"talvo",         5, MAKER_TALVO,       kHouseModels,   0},
    {"dlink",         5, MAKER_DLINK,       kHouseModels,   2},
    {"grandstream",  11, MAKER_GRANDSTREAM, kGrandstream,   3},
    {"yealink",       7, MAKER_YEALINK,     kYealink,       4},
    {"Qtech",         5, MAKER_ESCENE,      kEscene,        6},
    {"escene",        6, MAKER_ESCENE,      kEscene,        5},
    {"planet",        6, MAKER_TALVO,       kHouseModels,   1},
    {"akuvox",        6, MAKER_AKUVOX,      kAkuvox,        7},
    {"mocet",         5, MAKER_MOCET,       kMocet,         8},
    {"cisco",         5, MAKER_CISCO,       kCiscoModels,   9},
    {"htek",          7, MAKER_HTEK,        kHtek,         10},
    {"Lava telecom", 12, MAKER_LAVA,        kLavaModels,   11},
    {"Fanvil",        6, MAKER_FANVIL,      kFanvilModels, 12},
};
// clang-format on

// The row of the first keyword that the manufacturer text matches, or null.
const Maker* find_maker(std::string_view manufacturer);
// Its code, MAKER_UNKNOWN when none matches.
ManufacturerCode manufacturer_code(std::string_view manufacturer);

// The keywords, in the order they are matched.
std::vector<std::string_view> manufacturer_keywords();
// The manufacturers as an admin reads them listed: "talvo, planet, ...".
std::string known_manufacturers();

// The temporary scripts of every family, each name once.
std::vector<const char*> family_scripts();

}  // namespace autoprov
