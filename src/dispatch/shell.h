#pragma once

#include <string>

namespace autoprov {

// Runs one command line through /bin/sh and waits for it. The tool's only
// child processes come from here.
class Shell {
 public:
  virtual ~Shell() = default;
  // Returns the raw status as system() gives it: zero for success.
  virtual int run(const std::string& command) = 0;
};

class SystemShell : public Shell {
 public:
  int run(const std::string& command) override;
};

}  // namespace autoprov
