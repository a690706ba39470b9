#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace autoprov {

// Case-insensitive compare of the first `n` characters, where the end of
// either text counts as a NUL: a keyword shorter than `n` therefore only
// matches a text that ends where the keyword ends, and one of exactly `n`
// characters matches as a prefix.
bool equals_ci_over(std::string_view text, std::string_view keyword, std::size_t n);

std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// Replaces each "%s" of `pattern`, in order, with the next value. Values are
// copied as they stand and are never read as patterns themselves.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// One line of a profile or script, written with its trailing line feed.
struct Line {
  std::string text;

  Line(const char* fixed) : text(fixed) {}
  template <class... Values>
  Line(std::string_view pattern, const Values&... values) : text(fill(pattern, {std::string_view(values)...})) {}
};

// The lines joined, each ended by one line feed.
std::string render(std::initializer_list<Line> lines);

}  // namespace autoprov
