#pragma once

#include <string>

#include "base/console.h"

namespace autoprov {

// Runs one command line through /bin/sh and waits for it. The tool's only
// child processes come from here.
class Shell {
 public:
  virtual ~Shell() = default;
  // Returns the raw wait status as system() gives it: zero for success,
  // kNotStarted when the command could not be started at all.
  virtual int run(const std::string& command) = 0;

  // No wait status is -1 or -2.
  static constexpr int kNotStarted = -1;
  // Not run, or ended, because the run was asked to stop.
  static constexpr int kStopped = -2;
};

// The real shell. Every command gets the same clean environment (a fixed
// PATH and nothing else, so no BASH_ENV, ENV, IFS or PATH of the caller
// steers it), default signal handling, and none of the tool's descriptors.
// Its standard output is relayed to the console and its standard error to
// the tool's, so that a reader who has gone away never kills a command
// half-way through its work; its standard input is /dev/null.
// Each command runs in a process group of its own. It ends when the shell
// exits: whatever it left running in its group is killed then, and the
// relay stops with what was already written, so no background process
// can hold the run.
class SystemShell : public Shell {
 public:
  explicit SystemShell(Console& console, std::string shell = "/bin/sh") : console_(console), shell_(std::move(shell)) {}
  int run(const std::string& command) override;

  static constexpr const char* kPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

 private:
  Console& console_;
  std::string shell_;
};

}  // namespace autoprov
