#include "base/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

namespace autoprov {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void close_read() { close_fd(read); }
  void close_write() { close_fd(write); }
  static void close_fd(int& fd) {
    if (fd >= 0) (void)::close(fd);
    fd = -1;
  }
};

// Standard error of the tool: a command's diagnostics, dropped once nobody
// can take them.
void to_stderr(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      discard_output(STDERR_FILENO);
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

pid_t spawn(const std::string& command, const Pipe& out, const Pipe& err) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  (void)::posix_spawn_file_actions_init(&actions);
  (void)::posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  (void)::posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
  // Whatever the tool's caller left open stays out of the command too (the
  // tool's own descriptors are close-on-exec everywhere).
  (void)::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
  (void)::posix_spawnattr_init(&attr);
  sigset_t defaults;
  (void)sigfillset(&defaults);
  sigset_t none;
  (void)sigemptyset(&none);
  (void)::posix_spawnattr_setsigdefault(&attr, &defaults);
  (void)::posix_spawnattr_setsigmask(&attr, &none);
  (void)::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  char sh[] = "sh";
  char dash_c[] = "-c";
  std::string text = command;
  char* argv[] = {sh, dash_c, text.data(), nullptr};
  std::string path = SystemShell::kPath;
  char* envp[] = {path.data(), nullptr};
  pid_t child = -1;
  if (::posix_spawn(&child, "/bin/sh", &actions, &attr, argv, envp) != 0) child = -1;
  (void)::posix_spawn_file_actions_destroy(&actions);
  (void)::posix_spawnattr_destroy(&attr);
  return child;
}

// Copies what the command writes until it has closed both pipes.
void relay(Pipe& out, Pipe& err, Console& console) {
  char buffer[4096];
  while (out.read >= 0 || err.read >= 0) {
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (i == 0 ? out : err).close_read();
        continue;
      }
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (i == 0)
        console.raw(bytes);
      else
        to_stderr(bytes);
    }
  }
  console.flush();
}

}  // namespace

int SystemShell::run(const std::string& command) {
  console_.flush();
  Pipe out;
  Pipe err;
  if (!out.open()) return -1;
  if (!err.open()) {
    out.close_read();
    out.close_write();
    return -1;
  }
  const pid_t child = spawn(command, out, err);
  out.close_write();
  err.close_write();
  if (child < 0) {
    out.close_read();
    err.close_read();
    return -1;
  }
  relay(out, err, console_);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace autoprov
