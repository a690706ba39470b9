#include "dispatch/manufacturer.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"

namespace autoprov {

const Family& Families::of(std::string_view phonetype, std::string_view* model) const {
  *model = {};
  if (one_) return *one_;
  for (std::size_t i = 0; i + 1 < count_; ++i) {
    if (equals_ci_over(phonetype, rows_[i].model, rows_[i].model.size())) {
      *model = rows_[i].model;
      return *rows_[i].family;
    }
  }
  return *rows_[count_ - 1].family;
}

std::vector<const Family*> Families::all() const {
  if (one_) return {one_};
  std::vector<const Family*> families;
  for (std::size_t i = 0; i < count_; ++i) families.push_back(rows_[i].family);
  return families;
}

const Maker* find_maker(std::string_view manufacturer) {
  for (const Maker& maker : kMakers)
    if (equals_ci_over(manufacturer, maker.keyword, maker.compare_length)) return &maker;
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
  std::vector<const Maker*> listed;
  for (const Maker& maker : kMakers) listed.push_back(&maker);
  std::sort(listed.begin(), listed.end(), [](const Maker* a, const Maker* b) { return a->listed < b->listed; });
  std::string out;
  for (const Maker* maker : listed) out += (out.empty() ? "" : ", ") + std::string(maker->keyword);
  return out;
}

std::vector<const char*> family_scripts() {
  std::vector<const char*> scripts;
  for (const Maker& maker : kMakers) {
    for (const Family* family : maker.families.all()) {
      const char* script = family->script;
      const auto same = [script](const char* known) { return std::strcmp(known, script) == 0; };
      if (script && std::none_of(scripts.begin(), scripts.end(), same)) scripts.push_back(script);
    }
  }
  return scripts;
}

}  // namespace autoprov
