/*
 * Groups the list's lines into sections, each starting at a line whose first character is '[', and
 * refills one reused PhoneSection from the key lines that follow. Lines before any header, and
 * section lines naming no key, go to check_list_line, whose problems travel with the next section
 * handed over. Problems not yet handed over when the walk ends land in the walk's own list.
 */
#include "inventory/phone_list.h"

#include "base/text.h"
#include "inventory/list_rules.h"
#include "inventory/phone_keys.h"

namespace autoprov {

namespace {

bool is_header(std::string_view line) { return !line.empty() && line.front() == '['; }

}  // namespace

std::string PhoneSection::where(std::string_view key) const {
  const int index = key_index(key);
  const std::size_t at = index == kNoKey ? 0 : key_lines[static_cast<std::size_t>(index)];
  return header + " line " + std::to_string(at != 0 ? at : line);
}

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
  PhoneSection section;  // one for all sections, so that its strings keep their memory
  while (have) {
    if (!is_header(line)) {  // lines before the first section
      check_list_line(number, line, LineKind::before_sections, "", problems);
      have = next();
      continue;
    }
    check_list_line(number, line, LineKind::header, "", problems);
    clear_record(section.record);
    section.header.assign(without_line_ending(line));
    section.line = number;
    section.key_lines.fill(0);
    while ((have = next()) && !is_header(line)) {
      const int key = read_key_line(section.record, line);
      if (key == kNoKey)
        check_list_line(number, line, LineKind::other, section.header, problems);
      else
        section.key_lines[static_cast<std::size_t>(key)] = number;
    }
    if (list.failed()) break;
    section.problems.swap(problems);
    problems.clear();
    ++walk.phones;
    if (!handle(section)) break;
  }
  walk.read_failed = list.failed();
  walk.problems.swap(problems);
  return walk;
}

}  // namespace autoprov
