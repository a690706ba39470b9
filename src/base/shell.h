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
  // non-zero also when the command could not be started.
  virtual int run(const std::string& command) = 0;
};

// The real shell. Every command gets the same clean environment (a fixed
// PATH and nothing else, so no BASH_ENV, ENV, IFS or PATH of the caller
// steers it), default signal handling, and none of the tool's descriptors.
// Its standard output is relayed to the console and its standard error to
// the tool's, so that a reader who has gone away never kills a command
// half-way through its work.
class SystemShell : public Shell {
 public:
  explicit SystemShell(Console& console) : console_(console) {}
  int run(const std::string& command) override;

  static constexpr const char* kPath = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";

 private:
  Console& console_;
};

}  // namespace autoprov
