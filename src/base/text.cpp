/*
 * Small text helpers for the tool's C locale: ASCII case folding, typo matching, line and path
 * cleanup, C-style escaping, and two template fillers. closest() builds on edit_distance() and
 * equals_ci_over(). fill() replaces "@NAME@" markers in one left-to-right pass. render() sizes one
 * buffer from every Line's pattern and values, then put_filled() writes each line into it with its
 * "%s" values in place.
 */
#include "base/text.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace autoprov {

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// Keeps only one row of the usual table; `diagonal` carries the previous row's value at j-1. For
// example, "cat" and "Cut" differ by one replacement, so the result is 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = ascii_lower(a[i - 1]) == ascii_lower(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string closest(std::string_view typed, const std::vector<std::string_view>& words) {
  // Without this check, an empty text would begin every word and match the first one.
  if (typed.empty()) return "";
  std::string best;
  std::size_t best_distance = 3;  // more slips than this is another word
  for (std::string_view word : words) {
    // A word that `typed` begins, compared without regard to case, scores 0. Any other word is cut
    // to two letters past the typed length, so a long word's tail does not count as slips.
    // Example: "yeal" against "yealink" gives 0, and "grndstream" against "grandstream" gives 1.
    const std::size_t distance =
        equals_ci_over(word, typed, typed.size()) ? 0 : edit_distance(typed, word.substr(0, typed.size() + 2));
    // Each match must be under half the word's length plus one: for a four-letter word like "lava"
    // that allows two slips. Because the test is strict, the first of several equally close words
    // wins.
    if (distance < best_distance && distance < word.size() / 2 + 1) {
      best_distance = distance;
      best = std::string(word);
    }
  }
  return best;
}

std::string_view without_line_ending(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return out;
}

namespace {

// Copies a line's pattern to `at` with its values in place of its "%s"
// marks; returns the end of what it wrote. The caller has made room.
char* put(char* at, const char* bytes, std::size_t size) {
  if (size != 0) std::memcpy(at, bytes, size);
  return at + size;
}

char* put_filled(char* at, const Line& line) {
  const char* rest = line.pattern.data();
  const char* const end = rest + line.pattern.size();
  for (std::size_t next = 0; next < line.count; ++next) {
    const char* mark = rest;
    // Steps past each '%' that is not followed by 's'. A '%' in the last byte ends the search.
    while ((mark = static_cast<const char*>(std::memchr(mark, '%', static_cast<std::size_t>(end - mark)))) &&
           mark + 1 < end && mark[1] != 's')
      ++mark;
    // When the pattern has fewer "%s" marks than values, the extra values are dropped and the rest
    // of the pattern is copied as it stands.
    if (!mark || mark + 1 >= end) break;
    at = put(at, rest, static_cast<std::size_t>(mark - rest));
    at = put(at, line.values[next].data(), line.values[next].size());
    rest = mark + 2;
  }
  return put(at, rest, static_cast<std::size_t>(end - rest));
}

}  // namespace

namespace {

bool is_marker_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

}  // namespace

std::string fill(std::string_view pattern, std::initializer_list<Marker> markers) {
  assert(markers.size() <= 64);
  std::uint64_t used = 0;
  std::string out;
  // Only a first guess at the size, allowing a quarter more than the pattern.
  out.reserve(pattern.size() * 5 / 4);
  std::size_t pos = 0;
  while (pos < pattern.size()) {
    const std::size_t open = pattern.find('@', pos);
    const std::size_t close = open == std::string_view::npos ? open : pattern.find('@', open + 1);
    // With no closing '@', everything from `pos` on is appended unchanged after the loop.
    if (close == std::string_view::npos) break;
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    // Only the text up to the second '@' is copied, and that '@' may open the next marker. For
    // "a@b c@X@", "a@b c" is copied and then "@X@" is replaced.
    if (!is_marker_name(name)) {  // an '@' of the text itself
      out.append(pattern, pos, close - pos);
      pos = close;
      continue;
    }
    const Marker* marker =
        std::find_if(markers.begin(), markers.end(), [name](const Marker& m) { return m.name == name; });
    assert(marker != markers.end() && "the template names a marker it is not given");
    out.append(pattern, pos, open - pos);
    // When assertions are off, an unknown marker stays in the output as written.
    if (marker == markers.end()) {
      out.append(pattern, open, close + 1 - open);
    } else {
      out.append(marker->value);
      // Sets one bit per marker that the pattern names. This is why at most 64 markers are
      // allowed.
      used |= std::uint64_t{1} << (marker - markers.begin());
    }
    pos = close + 1;
  }
  out.append(pattern, std::min(pos, pattern.size()));
  assert(used == (markers.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << markers.size()) - 1) &&
         "a marker given is never named by the template");
  (void)used;
  return out;
}

std::string render(std::initializer_list<Line> lines) {
  std::size_t room = 0;
  for (const Line& line : lines) {
    room += line.pattern.size() + 1;
    for (std::size_t i = 0; i < line.count; ++i) room += line.values[i].size();
  }
  std::string out(room, '\0');
  char* at = out.data();
  for (const Line& line : lines) {
    at = put_filled(at, line);
    *at++ = '\n';
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

std::string c_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default:
        // Bytes of 0x80 and above pass through unchanged, so UTF-8 names stay readable.
        if (byte >= 0x20 && byte != 0x7f) {
          out += c;
        } else {
          // Three octal digits, highest first: 0x01 becomes "\001" and 0x7f becomes "\177".
          const char octal[] = {'\\', static_cast<char>('0' + (byte >> 6)), static_cast<char>('0' + ((byte >> 3) & 7)),
                                static_cast<char>('0' + (byte & 7))};
          out.append(octal, sizeof octal);
        }
    }
  }
  return out;
}

std::string single_slashes(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path)
    if (c != '/' || (!out.empty() && out.back() != '/')) out += c;
  if (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace autoprov
