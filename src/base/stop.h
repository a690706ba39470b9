#pragma once

#include <sys/types.h>

namespace autoprov {

// SIGTERM, SIGINT and SIGHUP ask a run to stop: the command running then
// is ended (its whole process group), and the run stops after the phone at
// hand, keeping what it has not yet replaced. They are unblocked whatever
// mask the caller handed down; a SIGINT or SIGHUP the caller ignores stays
// ignored.
void catch_stop_signals();
// 0, or the signal that asked the run to stop.
int stop_signal();
// The process group of the command running now (0: none), which a stop
// signal ends at once.
void set_running_group(pid_t group);

}  // namespace autoprov
