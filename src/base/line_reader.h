#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace autoprov {

// Reads a text file line by line, whatever a line's length. Each line keeps
// its line ending; like any C text, it ends at a NUL byte.
class LineReader {
 public:
  // Opens only a regular file: a directory, FIFO or device counts as
  // missing, so nothing can make the tool wait on it.
  explicit LineReader(const std::string& path);
  // Reads an open stream, which the reader then owns and closes.
  explicit LineReader(std::FILE* stream) : file_(stream) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  bool is_open() const { return file_ != nullptr; }
  // False at end of file or on a read error; failed() tells which. The
  // line stays valid until the next call.
  bool next(std::string_view& line);
  bool failed() const { return failed_; }

 private:
  std::FILE* file_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
  bool failed_ = false;
};

}  // namespace autoprov
