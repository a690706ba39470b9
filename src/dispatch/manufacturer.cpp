/*
 * Resolves a phone list's manufacturer text to a row of kMakers, and through that row's Families
 * resolves a phonetype to the Family whose writer provisions it. It also lists the keywords, the
 * names an admin reads, and the families' script names.
 */
#include "dispatch/manufacturer.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace autoprov {

const Family& Families::of(std::string_view phonetype, std::string_view* model) const {
  *model = {};
  // A maker with a single family reports no model row.
  if (one_) return *one_;
  // The last row is never tested: it is the fallback. Example: phonetype "7941G" matches the Cisco
  // row "7941", compared over its 4 characters as a prefix.
  for (std::size_t i = 0; i + 1 < count_; ++i) {
    if (equals_ci_over(phonetype, rows_[i].model, rows_[i].model.size())) {
      *model = rows_[i].model;
      return *rows_[i].family;
    }
  }
  return *rows_[count_ - 1].family;
}

const Maker* find_maker(std::string_view manufacturer) {
  if (manufacturer.empty()) return nullptr;  // every keyword has a first letter to match
  // The first-letter test only skips rows early. The match itself runs over compare_length, so
  // "HTEK" matches htek but "htek ltd" does not.
  const char first = ascii_lower(manufacturer.front());
  for (const Maker& maker : kMakers)
    if (ascii_lower(maker.keyword.front()) == first &&
        equals_ci_over(manufacturer, maker.keyword, maker.compare_length))
      return &maker;
  return nullptr;
}

ManufacturerCode manufacturer_code(std::string_view manufacturer) {
  const Maker* maker = find_maker(manufacturer);
  return maker ? maker->code : MAKER_UNKNOWN;
}

std::vector<std::string_view> manufacturer_keywords() {
  std::vector<std::string_view> words;
  for (const Maker& maker : kMakers) words.push_back(maker.keyword);
  return words;
}

std::string known_manufacturers() {
  std::string out;
  // Each pass emits the makers whose listed value equals place, so the output follows listed. A
  // value outside 0 to count-1 is never emitted.
  for (int place = 0; place < static_cast<int>(std::size(kMakers)); ++place) {
    for (const Maker& maker : kMakers) {
      if (maker.listed != place) continue;
      if (!out.empty()) out += ", ";
      out += maker.keyword;
    }
  }
  return out;
}

std::vector<const char*> family_scripts() {
  std::vector<const char*> scripts;
  for (const Maker& maker : kMakers) {
    maker.families.each([&scripts](const Family& family) {
      const char* script = family.script;
      const auto same = [script](const char* known) { return std::strcmp(known, script) == 0; };
      // kHouseModels serves three makers, so its families are visited three times. The strcmp test
      // keeps each script name once and skips families without a script.
      if (script && std::none_of(scripts.begin(), scripts.end(), same)) scripts.push_back(script);
    });
  }
  return scripts;
}

}  // namespace autoprov
