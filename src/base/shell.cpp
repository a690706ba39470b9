#include "base/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "base/stop.h"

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

// A setup step that fails (no memory for the actions) means the command
// cannot start as it must: no child, as when the exec fails.
pid_t spawn(const std::string& shell, const std::string& command, const Pipe& out, const Pipe& err) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
  if (::posix_spawnattr_init(&attr) != 0) {
    (void)::posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  sigset_t defaults;
  (void)sigfillset(&defaults);
  sigset_t none;
  (void)sigemptyset(&none);
  bool ready =
      ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
      ::posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO) == 0 &&
      ::posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO) == 0 &&
      ::posix_spawnattr_setsigdefault(&attr, &defaults) == 0 && ::posix_spawnattr_setsigmask(&attr, &none) == 0 &&
      ::posix_spawnattr_setpgroup(&attr, 0) == 0 &&
      ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP) == 0;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
  // Whatever the tool's caller left open stays out of the command too (the
  // tool's own descriptors are close-on-exec everywhere).
  ready = ready && ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
#endif

  char sh[] = "sh";
  char dash_c[] = "-c";
  std::string text = command;
  char* argv[] = {sh, dash_c, text.data(), nullptr};
  std::string path = SystemShell::kPath;
  char* envp[] = {path.data(), nullptr};
  pid_t child = -1;
  if (!ready || ::posix_spawn(&child, shell.c_str(), &actions, &attr, argv, envp) != 0) child = -1;
  (void)::posix_spawn_file_actions_destroy(&actions);
  (void)::posix_spawnattr_destroy(&attr);
  return child;
}

enum class Child { running, exited, gone };

// Whether `child` has exited. An exited child stays a zombie until it is
// reaped, so its process group cannot go to anyone else meanwhile; one
// that is gone (reaped elsewhere) has no group left to end.
Child state_of(pid_t child, bool wait) {
  siginfo_t info{};
  const int options = WEXITED | WNOWAIT | (wait ? 0 : WNOHANG);
  while (::waitid(P_PID, static_cast<id_t>(child), &info, options) != 0) {
    if (errno != EINTR) return Child::gone;
  }
  return info.si_pid == child ? Child::exited : Child::running;
}

// Ends whatever the exited command left running in its group.
void end_group_of(pid_t child, Child state) {
  if (state == Child::exited) (void)::kill(-child, SIGKILL);
}

// Moves what one pipe has to offer; closes it at its end.
void pass_on(Pipe& pipe, bool is_out, Console& console) {
  char buffer[4096];
  ssize_t n;
  do {
    n = ::read(pipe.read, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    pipe.close_read();
    return;
  }
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  if (is_out) {
    console.raw(bytes);
    return;
  }
  console.notify_output();
  to_stderr(bytes);
}

// Copies what the command writes until both pipes are closed or, once the
// command has exited, until nothing more is waiting in them: something it
// left behind may hold them open for good.
void relay(pid_t child, Pipe& out, Pipe& err, Console& console) {
  constexpr int kCheckEveryMs = 100;
  bool exited = false;
  while (out.read >= 0 || err.read >= 0) {
    pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
    const int ready = ::poll(fds, 2, exited ? 0 : kCheckEveryMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (ready == 0 && exited)) break;
    if (ready == 0) {
      if (stop_signal() != 0) (void)::kill(-child, SIGKILL);
      const Child state = state_of(child, false);
      end_group_of(child, state);
      exited = state != Child::running;
      continue;
    }
    if (fds[0].revents != 0) pass_on(out, true, console);
    if (fds[1].revents != 0) pass_on(err, false, console);
  }
  out.close_read();
  err.close_read();
  console.flush();
}

}  // namespace

int SystemShell::run(const std::string& command) {
  if (stop_signal() != 0) return kStopped;
  // Where posix_spawn cannot report a failed exec (an emulator's vfork),
  // a shell that is not there would look like a command exiting with 127.
  if (::access(shell_.c_str(), X_OK) != 0) return kNotStarted;
  console_.flush();
  Pipe out;
  Pipe err;
  if (!out.open()) return kNotStarted;
  if (!err.open()) {
    out.close_read();
    out.close_write();
    return kNotStarted;
  }
  const pid_t child = spawn(shell_, command, out, err);
  out.close_write();
  err.close_write();
  if (child < 0) {
    out.close_read();
    err.close_read();
    return kNotStarted;
  }
  set_running_group(child);
  relay(child, out, err, console_);
  end_group_of(child, state_of(child, true));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  set_running_group(0);
  return stop_signal() != 0 ? kStopped : status;
}

}  // namespace autoprov
