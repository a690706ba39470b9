#include "base/line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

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

LineReader::LineReader(const std::string& path) : LineReader(open_regular_file(path)) {}

// The stream reads straight into the reader's buffer.
LineReader::LineReader(std::FILE* stream) : file_(stream) {
  if (file_) (void)std::setvbuf(file_, nullptr, _IONBF, 0);
}

LineReader::~LineReader() {
  if (file_) (void)std::fclose(file_);
}

// More bytes after the unread ones; false at the end of the file or on a
// read error.
bool LineReader::fill() {
  if (start_ > 0) {
    buffer_.erase(0, start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() < kChunk) buffer_.resize(kChunk);
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
  const std::size_t n = std::fread(&buffer_[end_], 1, buffer_.size() - end_, file_);
  end_ += n;
  if (n > 0) return true;
  // Anything but the end (a read error) is a list that could not be read whole.
  failed_ = std::ferror(file_) != 0;
  at_end_ = true;
  return false;
}

bool LineReader::next(std::string_view& line) {
  if (!file_ || failed_) return false;
  for (;;) {
    const char* begin = buffer_.data() + start_;
    const std::size_t unread = end_ - start_;
    const void* newline = std::memchr(begin, '\n', unread);
    if (newline || (at_end_ && unread > 0)) {
      const std::size_t length =
          newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) + 1 : unread;
      line = std::string_view(begin, strnlen(begin, length));
      start_ += length;
      return true;
    }
    if (at_end_) return false;
    if (!fill() && failed_) return false;
  }
}

}  // namespace autoprov
