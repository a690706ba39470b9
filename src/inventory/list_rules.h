#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace autoprov {

// A line the reader did not take as the admin may have meant it: where it
// stands ("line N", or the section it went to) and what to do about it.
struct ListProblem {
  std::string where;
  std::string what;
};

// Where a line stands for the reader.
enum class LineKind { before_sections, header, key, other };

// What the admin most likely did not mean by one line of the phone list: a
// byte order mark, a header or key not in column 1, keys before the first
// section, a key the reader does not know (with the closest one). `section`
// is the header of the section the line goes to ("" before the first).
void check_list_line(std::size_t number, std::string_view line, LineKind kind, const std::string& section,
                     std::vector<ListProblem>& problems);

}  // namespace autoprov
