#pragma once

#include <cstdio>
#include <string>

namespace autoprov {

// Reads a text file line by line, whatever a line's length. Each line keeps
// its line ending; like any C text, it ends at a NUL byte.
class LineReader {
 public:
  explicit LineReader(const std::string& path);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  bool is_open() const { return file_ != nullptr; }
  // False at end of file.
  bool next(std::string& line);

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace autoprov
