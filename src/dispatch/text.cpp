/*
 * Text helpers for the writers: case-insensitive keyword matching, case conversion, %s filling,
 * and joining lines into a profile.
 */
#include "dispatch/text.h"

#include <cctype>

namespace autoprov {

namespace {
// Reading past the end yields NUL, so the end of either text stops the compare as it would for a C
// string.
char at_or_nul(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }
}  // namespace

bool equals_ci_over(std::string_view text, std::string_view keyword, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(at_or_nul(text, i));
    const auto b = static_cast<unsigned char>(at_or_nul(keyword, i));
    if (std::tolower(a) != std::tolower(b)) return false;
    // Both texts ended together. Example: "htek" against "htek" over 7 stops here at index 4,
    // whereas "htekx" fails just above.
    if (a == '\0') return true;
  }
  return true;
}

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  std::string out;
  auto next = values.begin();
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t mark = pattern.find("%s", pos);
    // Once the values run out, the rest of the pattern is copied as it stands, any %s included.
    // Values beyond the last %s are dropped.
    if (mark == std::string_view::npos || next == values.end()) break;
    out.append(pattern, pos, mark - pos);
    out.append(*next++);
    pos = mark + 2;
  }
  if (pos < pattern.size()) out.append(pattern, pos);
  return out;
}

std::string render(std::initializer_list<Line> lines) {
  std::string out;
  for (const Line& line : lines) {
    out += line.text;
    out += '\n';
  }
  return out;
}

}  // namespace autoprov
