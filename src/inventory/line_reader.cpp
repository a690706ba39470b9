/*
 * Wraps a FILE and getline: getline grows the buffer as it needs and reuses it for every line, and
 * the destructor frees it together with the file.
 */
#include "inventory/line_reader.h"

#include <sys/types.h>

#include <cstdlib>
#include <cstring>

namespace autoprov {

LineReader::LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "r")) {}

LineReader::~LineReader() {
  if (file_) (void)std::fclose(file_);
  std::free(buffer_);
}

bool LineReader::next(std::string& line) {
  if (!file_) return false;
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n < 0) return false;
  line.assign(buffer_, strnlen(buffer_, static_cast<std::size_t>(n)));
  return true;
}

}  // namespace autoprov
