#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace autoprov {

// tolower of the C locale, which the tool runs in, without a library call
// for every character of every line.
[[gnu::always_inline]] inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive compare of the first `n` characters, where the end of
// either text counts as a NUL: a keyword shorter than `n` therefore only
// matches a text that ends where the keyword ends, and one of exactly `n`
// characters matches as a prefix.
inline bool equals_ci_over(std::string_view text, std::string_view keyword, std::size_t n) {
  const std::size_t common = std::min({n, text.size(), keyword.size()});
  for (std::size_t i = 0; i < common; ++i)
    if (ascii_lower(text[i]) != ascii_lower(keyword[i])) return false;
  // Within n characters one of the two ended: equal only if both did.
  return common == n || text.size() == keyword.size();
}

std::string to_lower(std::string_view text);

// How many single-character edits (insert, delete, replace) turn one text
// into the other, letter case aside.
std::size_t edit_distance(std::string_view a, std::string_view b);
std::string to_upper(std::string_view text);

// The word of `words` that `typed` most likely meant, or "" when none is
// close: one it begins, or one a few typing slips away.
std::string closest(std::string_view typed, const std::vector<std::string_view>& words);

// A line without its line ending: a final LF, then a final CR.
std::string_view without_line_ending(std::string_view line);
// Without the blanks (spaces, tabs) around it.
std::string_view trimmed(std::string_view text);
// A name as C writes it in a string literal: control characters and the
// backslash escaped (\n, \t, \\, \ooo), so a message stays one line.
std::string c_escaped(std::string_view text);
// A path below a directory with one slash between names and none at the
// end ("MOCET//a/x.xml" is MOCET/a/x.xml): the one spelling a file has.
std::string single_slashes(std::string_view path);
// Whether `path` is spelt so already.
inline bool has_single_slashes(std::string_view path) {
  return path.empty() || (path.front() != '/' && path.back() != '/' && path.find("//") == std::string_view::npos);
}

// One named value of a template: each "@NAME@" in it becomes `value`.
struct Marker {
  std::string_view name;  // capitals, digits and '_'
  std::string_view value;
};

// Replaces each "@NAME@" of `pattern` by its marker's value, in one pass:
// values are copied as they stand and never read as markers. A template
// that names a marker it is not given, or is given one it never names, is
// the program's own fault: builds with assertions (the tests') stop there.
std::string fill(std::string_view pattern, std::initializer_list<Marker> markers);

// One line of a profile or script, written with its trailing line feed:
// a pattern and the values for its "%s" marks. It only refers to them, so
// it lives no longer than the expression that renders it.
struct Line {
  static constexpr std::size_t kMaxValues = 4;

  std::string_view pattern;
  std::array<std::string_view, kMaxValues> values{};
  std::size_t count = 0;

  // The pattern is a literal: its length is known without counting.
  template <std::size_t N, class... Values>
  Line(const char (&line_pattern)[N], const Values&... line_values)  // NOLINT: a fixed line converts
      : pattern(line_pattern, N - 1), values{std::string_view(line_values)...}, count(sizeof...(Values)) {
    static_assert(sizeof...(Values) <= kMaxValues, "a profile line takes at most four values");
  }
};

// The lines joined, each ended by one line feed.
std::string render(std::initializer_list<Line> lines);

}  // namespace autoprov
