#include "base/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace autoprov {

namespace {

std::FILE* open_regular_file(const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    (void)::close(fd);
    return nullptr;
  }
  std::FILE* stream = ::fdopen(fd, "r");
  if (!stream) (void)::close(fd);
  return stream;
}

}  // namespace

LineReader::LineReader(const std::string& path) : file_(open_regular_file(path)) {}

LineReader::~LineReader() {
  if (file_) (void)std::fclose(file_);
  std::free(buffer_);
}

bool LineReader::next(std::string_view& line) {
  if (!file_ || failed_) return false;
  const ssize_t n = ::getline(&buffer_, &capacity_, file_);
  if (n < 0) {
    // Anything but the end (a read error, no memory for a long line) is a
    // list that could not be read whole.
    failed_ = std::ferror(file_) != 0 || std::feof(file_) == 0;
    return false;
  }
  line = std::string_view(buffer_, strnlen(buffer_, static_cast<std::size_t>(n)));
  return true;
}

}  // namespace autoprov
