#include "base/stop.h"

#include <csignal>
#include <initializer_list>

namespace autoprov {

namespace {

volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_running_group = 0;

void on_stop_signal(int signal) {
  g_stop_signal = signal;
  if (g_running_group > 0) (void)::kill(-static_cast<pid_t>(g_running_group), SIGKILL);
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  (void)sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait is interrupted and looks again
  sigset_t stop_signals;
  (void)sigemptyset(&stop_signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    // A SIGHUP or SIGINT the caller ignores stays ignored, as a shell
    // leaves them for nohup and for background jobs; SIGTERM always stops
    // the run cleanly.
    struct sigaction inherited {};
    if (signal != SIGTERM && ::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    (void)::sigaction(signal, &action, nullptr);
    (void)sigaddset(&stop_signals, signal);
  }
  // Blocked in the mask the caller handed down, they would never arrive.
  (void)::sigprocmask(SIG_UNBLOCK, &stop_signals, nullptr);
}

int stop_signal() { return g_stop_signal; }

void set_running_group(pid_t group) {
  g_running_group = group;
  if (group > 0 && g_stop_signal != 0) (void)::kill(-group, SIGKILL);
}

}  // namespace autoprov
