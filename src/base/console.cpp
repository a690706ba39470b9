/*
 * Writes the run's output through one stdio stream, calling the output hook before each write and
 * checking for a stream error after it.
 */
#include "base/console.h"

#include <fcntl.h>
#include <unistd.h>

namespace autoprov {

void discard_output(int fd) {
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  // If fd was free, open reused its number, and closing null would undo it.
  if (null != fd) {
    (void)::dup2(null, fd);
    (void)::close(null);
  }
}

void Console::line(std::string_view text) {
  notify_output();
  (void)std::fwrite(text.data(), 1, text.size(), out_);
  (void)std::fputc('\n', out_);
  drop_if_broken();
}

void Console::raw(std::string_view bytes) {
  notify_output();
  (void)std::fwrite(bytes.data(), 1, bytes.size(), out_);
  drop_if_broken();
}

void Console::flush() {
  (void)std::fflush(out_);
  drop_if_broken();
}

void Console::drop_if_broken() {
  if (!std::ferror(out_)) return;
  discard_output(::fileno(out_));
  std::clearerr(out_);
}

}  // namespace autoprov
