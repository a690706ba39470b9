#include "inventory/phone_list.h"

#include "base/text.h"
#include "inventory/list_rules.h"
#include "inventory/phone_keys.h"

namespace autoprov {

namespace {

bool is_header(std::string_view line) { return !line.empty() && line.front() == '['; }

}  // namespace

PhoneListWalk walk_phone_list(LineReader& list, const PhoneHandler& handle) {
  PhoneListWalk walk;
  std::vector<ListProblem> problems;
  std::string_view line;
  std::size_t number = 0;
  auto next = [&] {
    const bool have = list.next(line);
    if (have) ++number;
    return have;
  };
  bool have = next();
  while (have) {
    if (!is_header(line)) {  // lines before the first section
      check_list_line(number, line, LineKind::before_sections, "", problems);
      have = next();
      continue;
    }
    check_list_line(number, line, LineKind::header, "", problems);
    PhoneSection section;
    section.name = std::string(without_line_ending(line)) + " line " + std::to_string(number);
    while ((have = next()) && !is_header(line)) {
      const bool key = read_key_line(section.record, line);
      if (!key) check_list_line(number, line, LineKind::other, section.name, problems);
    }
    if (list.failed()) break;
    section.problems.swap(problems);
    ++walk.phones;
    if (!handle(section)) break;
  }
  walk.read_failed = list.failed();
  walk.problems.swap(problems);
  return walk;
}

}  // namespace autoprov
