/*
 * Turns one phone list line, already classed by the caller, into advice for the admin. It flags a
 * byte order mark on the first line, a header that does not begin in column 1, a key before any
 * section, or an unknown key together with its nearest known name.
 */
#include "inventory/list_rules.h"

#include "base/text.h"
#include "inventory/phone_keys.h"

namespace autoprov {

namespace {

std::string at_line(std::size_t number) { return "line " + std::to_string(number); }

void unknown_key(std::size_t number, std::string_view text, const std::string& section,
                 std::vector<ListProblem>& problems) {
  const std::string_view stripped = trimmed(text);
  const std::size_t equals = text.find('=');
  // Lines with no '=', blank lines and ';' or '#' comments are not attempted keys, so they pass
  // without a problem.
  if (equals == std::string_view::npos || stripped.empty() || stripped.front() == ';' || stripped.front() == '#')
    return;
  const std::string_view typed = text.substr(0, equals);
  const std::string meant = closest(trimmed(typed), phone_list_keys());
  std::string advice = "check its spelling";
  // read_key_line compares the line's first character with each key's first character, so an
  // indented key arrives here as unknown; its trimmed name still finds the real key, hence the
  // column hint.
  if (!meant.empty())
    advice = "did you mean '" + meant + "'" +
             (text.front() == ' ' || text.front() == '\t' ? " (keys begin in column 1)?" : "?");
  problems.push_back(
      {section + " " + at_line(number), "'" + std::string(typed) + "' is no phone list key and is ignored; " + advice});
}

}  // namespace

void check_list_line(std::size_t number, std::string_view line, LineKind kind, const std::string& section,
                     std::vector<ListProblem>& problems) {
  const std::string_view text = without_line_ending(line);
  if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0)
    problems.push_back({at_line(1),
                        "the file begins with a UTF-8 byte order mark, which hides what the line holds; save the "
                        "phone list without it"});
  if (kind == LineKind::header || kind == LineKind::key) return;
  const std::string_view stripped = trimmed(text);
  if (!stripped.empty() && stripped.front() == '[') {
    problems.push_back({at_line(number), "'" + std::string(text) +
                                             "' is no section header because it does not begin in column 1, so "
                                             "its keys go to " +
                                             (section.empty() ? std::string("no section") : section) +
                                             "; remove the leading blanks"});
  } else if (kind == LineKind::before_sections) {
    PhoneRecord scratch;
    // A scratch record lets read_key_line say whether this is a known key without touching any
    // phone's fields.
    if (read_key_line(scratch, line) != kNoKey)
      problems.push_back({at_line(number), "'" + std::string(text) +
                                               "' stands before the first section header and is ignored; move it "
                                               "below a [header]"});
  } else {
    unknown_key(number, text, section, problems);
  }
}

}  // namespace autoprov
