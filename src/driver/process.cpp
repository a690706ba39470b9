#include "driver/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace autoprov {

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      (void)::dup2(null, fd);
      (void)::close(null);
    }
  }
  (void)::umask(022);
  (void)std::signal(SIGPIPE, SIG_IGN);
  // A caller that ignored SIGCHLD would make every command's status
  // unknowable; a file size limit must fail a write, not kill the tool
  // half-way through a script in /etc.
  (void)std::signal(SIGCHLD, SIG_DFL);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace autoprov
