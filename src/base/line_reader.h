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
  explicit LineReader(std::FILE* stream);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  bool is_open() const { return file_ != nullptr; }
  // False at end of file or on a read error; failed() tells which. The
  // line stays valid until the next call.
  bool next(std::string_view& line);
  bool failed() const { return failed_; }

 private:
  // Read in chunks into one buffer that is reused for the whole file and
  // grows only for a line longer than it.
  static constexpr std::size_t kChunk = 16384;
  bool fill();

  std::FILE* file_;
  std::string buffer_;
  std::size_t start_ = 0;  // the bytes not yet handed out: [start_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace autoprov
