#pragma once

#include <cstdio>
#include <string_view>

namespace autoprov {

// Standard output of the run: messages, release notes, and (through the
// shell) the trace lines of the scripts, which must appear in the order
// they happen even when the output is a file or a pipe.
class Console {
 public:
  explicit Console(std::FILE* out) : out_(out) {}

  void line(std::string_view text);
  void flush();
  std::FILE* stream() const { return out_; }

 private:
  std::FILE* out_;
};

}  // namespace autoprov
